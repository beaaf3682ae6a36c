// The colour mode at start-up and the desktop's dark setting, without a desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDBusVariant>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/core/Theme.h"
#include "gui/widgets/common/AppStyle.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/SystemTheme.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Points the session bus at `address` (nothing when empty) for one test.
class BusEnvironment {
 public:
  explicit BusEnvironment(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
    if (address.empty()) {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
  }
  ~BusEnvironment() {
    if (saved_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(SystemTheme, PortalReplyValues) {
  const QVariant dark = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
  const QVariant once = QVariant::fromValue(QDBusVariant(QVariant(1u)));
  EXPECT_TRUE(IsDarkColorScheme(dark));
  EXPECT_TRUE(IsDarkColorScheme(once));
  EXPECT_TRUE(IsDarkColorScheme(QVariant(1u)));
  // 0 is "no preference", 2 "prefer light"; anything not a uint32 is no answer.
  EXPECT_FALSE(IsDarkColorScheme(QVariant::fromValue(QDBusVariant(QVariant(0u)))));
  EXPECT_FALSE(IsDarkColorScheme(QVariant(2u)));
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
    BusEnvironment gone("unix:path=" + (dir / "no-such-bus"));
    EXPECT_EQ(SessionBusAddress(), QString::fromStdString("unix:path=" + (dir / "no-such-bus")));
    EXPECT_FALSE(IsSystemDarkTheme());
  }
}

TEST(ColourMode, StartupChoiceAppliesTheScheme) {
  auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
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
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyStartupColourMode(app, c.setting), c.dark) << c.setting;
    EXPECT_EQ(StartupColourMode(), c.mode) << c.setting;
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr) << c.setting;
    EXPECT_EQ(proxy->baseStyle()->name(), QStringLiteral("fusion")) << c.setting;
    const QPalette expected = c.dark ? DarkPalette() : QApplication::style()->standardPalette();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), expected.color(QPalette::Window)) << c.setting;
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), expected.color(QPalette::Text)) << c.setting;
    TAppGuiHelper::ApplyThemeColours();
    EXPECT_EQ(ThemeColours().Dark, c.dark) << c.setting;
    EXPECT_EQ(ThemeColours().ErrorText, c.dark ? QColor(0xFF, 0x34, 0x44) : QColor(0xFF, 0x1B, 0x25));
    EXPECT_EQ(ThemeColours().Frame, QApplication::palette().color(QPalette::Dark));
  }
  SetStartupColourMode(TColourMode::FollowSystem);
  TAppGuiHelper::ApplyThemeColours();
}

// A paint device that draws nothing and keeps the colour of the pen every outline is
// drawn with: what a style tells the painter, whatever that looks like on screen.
class TPenRecorder : public QPaintEngine {
 public:
  TPenRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & DirtyPen) pen_ = state.pen();
  }
  // The other overloads of each stay the engine's own (they end up in these).
  using QPaintEngine::drawEllipse;
  using QPaintEngine::drawLines;
  using QPaintEngine::drawPolygon;
  using QPaintEngine::drawRects;
  void drawRects(const QRectF*, int) override { Note(); }
  void drawEllipse(const QRectF&) override { Note(); }
  void drawPath(const QPainterPath&) override { Note(); }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { Note(); }
  void drawLines(const QLineF*, int) override { Note(); }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  Type type() const override { return User; }

  std::vector<QColor> Outlines;

 private:
  void Note() {
    if (pen_.style() != Qt::NoPen) Outlines.push_back(pen_.color());
  }
  QPen pen_;
};

class TRecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<QColor>& Outlines() const { return engine_.Outlines; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight: return 64;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  mutable TPenRecorder engine_;
};

// The pen colours the application's style outlines an unchecked, enabled check box or
// radio button with, on `palette`.
std::vector<QColor> IndicatorPens(QStyle::PrimitiveElement element, const QPalette& palette) {
  QCheckBox box(QStringLiteral("Case sensitive"));
  box.setPalette(palette);
  QStyleOptionButton option;
  option.initFrom(&box);
  option.state |= QStyle::State_Off | QStyle::State_Enabled;
  option.rect = QRect(0, 0, 16, 16);
  TRecordingDevice device;
  QPainter painter(&device);
  box.style()->drawPrimitive(element, &option, &painter, &box);
  painter.end();
  return device.Outlines();
}

// Fusion outlines the indicators in a shade of the window colour, which vanishes on the
// dark palette: there the style must outline them in a colour that stands out.
TEST(ColourMode, DarkCheckBoxesShowTheirOutline) {
  auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
  ApplyColourScheme(app, true);
  const QPalette dark = DarkPalette();
  const QColor outline = IndicatorOutline(dark, true);
  EXPECT_GT(outline.lightness() - dark.color(QPalette::Window).lightness(), 60);
  for (const auto element : {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
    const std::vector<QColor> pens = IndicatorPens(element, dark);
    EXPECT_NE(std::find(pens.begin(), pens.end(), outline), pens.end()) << element;
  }
  ApplyColourScheme(app, false);
}

}  // namespace
}  // namespace vant
