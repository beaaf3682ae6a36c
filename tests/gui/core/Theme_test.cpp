/*
 * Pins the choice of colour scheme, the colours made for each scheme, the contrast of the dark
 * palette, and the program's caption and web addresses. A setting text becomes a mode, and the
 * mode together with the system's own scheme becomes a dark-or-light flag. MakeThemeColours and
 * JavaScriptSyntaxColours take such a flag. The tests share no state, so their order does not
 * matter.
 */
#include "gui/core/Theme.h"

#include <gtest/gtest.h>

#include "gui/core/ProgramInfo.h"

namespace vant {
namespace {

TEST(Theme, OnlyTheExactLowerCaseWordsChooseAScheme) {
  struct Case {
    const char* setting;
    TColourMode mode;
  } cases[] = {
      {"dark", TColourMode::Dark},          {"light", TColourMode::Light},       {"Dark", TColourMode::FollowSystem},
      {"LIGHT", TColourMode::FollowSystem}, {"auto", TColourMode::FollowSystem}, {"", TColourMode::FollowSystem},
      {"dark ", TColourMode::FollowSystem},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourModeFromSetting(c.setting), c.mode) << c.setting;
  // Both system values are tried, which shows that a fixed mode ignores the system and that
  // FollowSystem passes its value through.
  for (bool system : {false, true}) {
    EXPECT_TRUE(IsDarkScheme(TColourMode::Dark, system));
    EXPECT_FALSE(IsDarkScheme(TColourMode::Light, system));
    EXPECT_EQ(IsDarkScheme(TColourMode::FollowSystem, system), system);
  }
}

TEST(Theme, ColoursOfBothSchemes) {
  const TThemeColours light = MakeThemeColours(false, QColor(Qt::gray), QColor(Qt::black));
  const TThemeColours dark = MakeThemeColours(true, QColor(Qt::darkGray), QColor(Qt::white));
  EXPECT_EQ(light.ErrorText, QColor(0xFF, 0x1B, 0x25));
  EXPECT_EQ(dark.ErrorText, QColor(0xFF, 0x34, 0x44));
  EXPECT_TRUE(dark.Dark);
  // The frame and the default text are the caller's second and third arguments handed back, not
  // colours fixed by the scheme.
  EXPECT_EQ(dark.Frame, QColor(Qt::darkGray));
  EXPECT_EQ(dark.DefaultText, QColor(Qt::white));
  EXPECT_EQ(light.RemarkedSuccessText, QColor(0x00, 0x00, 0xFF));
  // Legible on the dark grid: clearly lighter than the dark base.
  EXPECT_GT(dark.RemarkedSuccessText.lightness() - DarkPalette().color(QPalette::Base).lightness(), 100);
  for (const TThemeColours& c : {light, dark}) {
    EXPECT_EQ(c.OtherSuccessText, QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(c.UnchangedText, QColor(0x80, 0x80, 0x80));
  }
  const TSyntaxColours js = JavaScriptSyntaxColours(false);
  const TSyntaxColours jsDark = JavaScriptSyntaxColours(true);
  EXPECT_EQ(js.Comment, QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(js.ReservedWord, QColor(0x00, 0x00, 0xFF));
  EXPECT_EQ(js.String, QColor(0x80, 0x00, 0x00));
  EXPECT_EQ(jsDark.Comment, QColor(0xC6, 0xF0, 0xBF));
  EXPECT_EQ(jsDark.ReservedWord, QColor(0x96, 0xB7, 0xDB));
  EXPECT_EQ(jsDark.String, QColor(0xF0, 0xC2, 0xC1));
  EXPECT_FALSE(jsDark.BoldReservedWords);
}

TEST(Theme, DarkPaletteIsDarkAndReadable) {
  const QPalette p = DarkPalette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // QColor lightness runs from 0 to 255. Each group of a QPalette has its own colours, so a good
    // active group says nothing about the disabled one.
    EXPECT_LT(p.color(group, QPalette::Window).lightness(), 80);
    EXPECT_LT(p.color(group, QPalette::Base).lightness(), 80);
    // Text stands out from its background in every group, also when disabled.
    EXPECT_GT(p.color(group, QPalette::WindowText).lightness() - p.color(group, QPalette::Window).lightness(), 60);
    EXPECT_GT(p.color(group, QPalette::Text).lightness() - p.color(group, QPalette::Base).lightness(), 60);
    EXPECT_GT(p.color(group, QPalette::ButtonText).lightness() - p.color(group, QPalette::Button).lightness(), 60);
  }
}

TEST(ProgramInfo, VersionCaptionAndAddresses) {
  EXPECT_EQ(ProgramNameCaption(4040000, false), "Vantrel 4.04.00");
  EXPECT_EQ(ProgramNameCaption(4040000, true), "Vantrel 4.04.00p");
  // 5120300 splits into 5, 12 and 03; the zero of 03 must stay, and the closing 00 is not shown.
  EXPECT_EQ(ProgramNameCaption(5120300, false), "Vantrel 5.12.03");
  EXPECT_EQ(ProgramNameCaption(123, false), "Vantrel 0.01.23");
  const std::string site(MakerWebsiteUrl());
  // The forum and help addresses are this text with a path joined on, so without the closing slash
  // the path would run into the site's name.
  EXPECT_EQ(site.back(), '/');
  EXPECT_EQ(MakerForumUrl(), site + "forum_show");
  EXPECT_EQ(HelpPageUrl("method_replace"), site + "user_guide/v4/method_replace");
}

}  // namespace
}  // namespace vant
