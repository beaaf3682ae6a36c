// The colour mode at start-up and the desktop's dark setting, without a desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDBusVariant>
#include <QImage>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/core/Theme.h"
#include "gui/widgets/AppStyle.h"
#include "gui/widgets/GuiHelper.h"
#include "gui/widgets/SystemTheme.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Points the session bus at `address` (nothing when empty) for one test.
class BusEnvironment {
 public:
  // The bus address is process-wide, so it must be set before the code under test reads it, and
  // objects of this class must be destroyed in reverse order of creation.
  explicit BusEnvironment(const std::string& address) {
    // Copied before the variable changes, because the pointer from getenv may dangle after setenv
    // or unsetenv.
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
    if (address.empty()) {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
  }
  // Puts back the state found at construction: a variable that was not set is removed again, not
  // left as an empty string.
  ~BusEnvironment() {
    if (saved_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

 private:
  // No value means the variable was not set, which differs from set but empty.
  std::optional<std::string> saved_;
};

// The number may arrive in two nested D-Bus variants, in one or bare, and all three forms must
// give the same answer.
TEST(SystemTheme, PortalReplyValues) {
  const QVariant dark = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
  const QVariant once = QVariant::fromValue(QDBusVariant(QVariant(1u)));
  EXPECT_TRUE(IsDarkColorScheme(dark));
  EXPECT_TRUE(IsDarkColorScheme(once));
  EXPECT_TRUE(IsDarkColorScheme(QVariant(1u)));
  // 0 is "no preference", 2 "prefer light"; anything not a uint32 is no answer.
  EXPECT_FALSE(IsDarkColorScheme(QVariant::fromValue(QDBusVariant(QVariant(0u)))));
  EXPECT_FALSE(IsDarkColorScheme(QVariant(2u)));
  // QVariant would convert this string to 1 on request, so the check must look at the stored type
  // and not at a conversion.
  EXPECT_FALSE(IsDarkColorScheme(QVariant(QStringLiteral("1"))));
  EXPECT_FALSE(IsDarkColorScheme(QVariant()));
}

TEST(SystemTheme, WithoutASessionBusTheDesktopIsLight) {
  test::TempDir dir;
  {
    BusEnvironment none("");
    // XDG_RUNTIME_DIR holds no "bus" socket in tests.
    EXPECT_EQ(SessionBusAddress(), QString());
    EXPECT_FALSE(IsSystemDarkTheme());
  }
  {
    // Nothing creates this socket in the fresh directory, so the address is passed on unchanged
    // but no connection succeeds, and that too counts as light.
    BusEnvironment gone("unix:path=" + (dir / "no-such-bus"));
    EXPECT_EQ(SessionBusAddress(), QString::fromStdString("unix:path=" + (dir / "no-such-bus")));
    EXPECT_FALSE(IsSystemDarkTheme());
  }
}

TEST(ColourMode, StartupChoiceAppliesTheScheme) {
  // Needs a QApplication created before the tests run, since style and palette belong to it.
  auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
  // Without a bus the FollowSystem cases give the same result on every desktop.
  BusEnvironment none("");
  struct Case {
    const char* setting;
    TColourMode mode;
    bool dark;
  } cases[] = {
      {"dark", TColourMode::Dark, true},
      // "Dark" is not one of the two words: it follows the desktop, which is light here.
      {"Dark", TColourMode::FollowSystem, false},
      {"light", TColourMode::Light, false},
      {"auto", TColourMode::FollowSystem, false},
  };
  // The dark case comes first, so the cases after it also prove that a dark palette is replaced by
  // the style's standard one.
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyStartupColourMode(app, c.setting), c.dark) << c.setting;
    EXPECT_EQ(StartupColourMode(), c.mode) << c.setting;
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr) << c.setting;
    EXPECT_EQ(proxy->baseStyle()->name(), QStringLiteral("fusion")) << c.setting;
    const QPalette expected = c.dark ? DarkPalette() : QApplication::style()->standardPalette();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), expected.color(QPalette::Window)) << c.setting;
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), expected.color(QPalette::Text)) << c.setting;
    // Called after the scheme is applied, because the theme colours have to match the palette now
    // in force.
    TAppGuiHelper::ApplyThemeColours();
    EXPECT_EQ(ThemeColours().Dark, c.dark) << c.setting;
    EXPECT_EQ(ThemeColours().ErrorText, c.dark ? QColor(0xFF, 0x34, 0x44) : QColor(0xFF, 0x1B, 0x25));
    EXPECT_EQ(ThemeColours().Frame, QApplication::palette().color(QPalette::Dark));
  }
  // Mode and theme colours outlive this test. The last case already left a light palette, so only
  // these two are reset.
  SetStartupColourMode(TColourMode::FollowSystem);
  TAppGuiHelper::ApplyThemeColours();
}

// The lightest pixel inside an unchecked box's indicator: its outline must stand out
// from the dark window and box around it.
int LightestIndicatorPixel(const QPalette& palette) {
  QCheckBox box(QStringLiteral("Case sensitive"));
  box.setPalette(palette);
  // The box is never shown and no layout sizes it, so it gets its size here before it is grabbed.
  box.resize(box.sizeHint());
  const QImage image = box.grab().toImage();
  QStyleOptionButton option;
  // Gives the style the box's own rectangle and state, so the indicator is looked up where it was
  // painted.
  option.initFrom(&box);
  const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
  int lightest = 0;
  // QRect's bottom() and right() are the last pixels inside, hence <=: a 14-pixel indicator
  // starting at 3 ends at 16.
  for (int y = indicator.top(); y <= indicator.bottom(); ++y)
    for (int x = indicator.left(); x <= indicator.right(); ++x)
      lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
  return lightest;
}

TEST(ColourMode, DarkCheckBoxesShowTheirOutline) {
  auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
  ApplyColourScheme(app, true);
  const QPalette dark = DarkPalette();
  // Allows the painted outline to be up to 30 darker than its nominal colour. With the next check,
  // the lightest pixel is still more than 60 - 30 = 30 lighter than the window.
  EXPECT_GE(LightestIndicatorPixel(dark), IndicatorOutline(dark, true).lightness() - 30);
  EXPECT_GT(IndicatorOutline(dark, true).lightness() - dark.color(QPalette::Window).lightness(), 60);
  // The scheme is application-wide, so later tests get the light one back.
  ApplyColourScheme(app, false);
}

}  // namespace
}  // namespace vant
