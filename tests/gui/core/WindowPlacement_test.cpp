#include "gui/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>

namespace vant {
namespace {

TWindowSize Entry(int left, int top, int width, int height, int monitors = 1, bool maximized = false) {
  TWindowSize e;
  e.Left = left;
  e.Top = top;
  e.Width = width;
  e.Height = height;
  e.Monitors = monitors;
  e.Maximized = maximized;
  return e;
}

constexpr TFormTraits kDialog{false, true, false};
constexpr TFormTraits kMainWindow{true, true, true};

TEST(WindowPlacement, StoredPlaceIsUsedOnlyWhenItLiesOnTheDesktop) {
  // A second monitor left of the primary one: the desktop starts at x = -1280.
  const TScreenLayout twoScreens{QRect(-1280, 0, 1280 + 1920, 1080), 2, true};
  struct Case {
    const char* what;
    TWindowSize entry;
    TFormTraits traits;
    bool moved;
    bool centred;
  } cases[] = {
      {"on the left monitor", Entry(-1000, 50, 400, 300, 2), kDialog, true, false},
      {"exactly 100 px left of the right edge", Entry(1820, 980, 400, 300, 2), kDialog, true, false},
      // Within "desktop width less 100" (3100) but right of the right edge less 100.
      {"the right edge bounds it, not the width", Entry(2000, 50, 400, 300, 2), kDialog, false, true},
      {"left of the desktop", Entry(-1281, 50, 400, 300, 2), kDialog, false, true},
      {"below the bottom edge less 100", Entry(10, 981, 400, 300, 2), kDialog, false, true},
      {"saved with another monitor count", Entry(10, 10, 400, 300, 1), kDialog, false, true},
      {"never saved (-1)", TWindowSize{}, kDialog, false, true},
      {"main window off-screen stays put", Entry(5000, 10, 900, 600, 2), kMainWindow, false, false},
  };
  for (const auto& c : cases) {
    const TPlacement p = PlaceWindow(c.entry, c.traits, twoScreens);
    EXPECT_EQ(p.MoveTo.has_value(), c.moved) << c.what;
    if (c.moved) {
      EXPECT_EQ(*p.MoveTo, QPoint(c.entry.Left, c.entry.Top)) << c.what;
    }
    EXPECT_EQ(p.CentreOnOwner, c.centred) << c.what;
  }
  // Monitors below 1 count as 1.
  const TScreenLayout oneScreen{QRect(0, 0, 1920, 1080), 1, true};
  EXPECT_TRUE(PlaceWindow(Entry(10, 10, 400, 300, 0), kDialog, oneScreen).MoveTo.has_value());
}

TEST(WindowPlacement, SizeAndMaximisedState) {
  const TScreenLayout screen{QRect(0, 0, 1920, 1080), 1, true};
  const TFormTraits fixed{false, false, false};
  const TFormTraits maximisable{false, true, true};
  struct Case {
    TWindowSize entry;
    TFormTraits traits;
    std::optional<QSize> size;
    bool maximize;
  } cases[] = {
      {Entry(10, 10, 640, 480), kDialog, QSize(640, 480), false},
      {Entry(10, 10, 99, 480), kDialog, std::nullopt, false},
      {Entry(10, 10, 640, 480), fixed, std::nullopt, false},
      {Entry(10, 10, 640, 480, 1, true), maximisable, QSize(640, 480), true},
      {Entry(10, 10, 640, 480, 1, true), kDialog, QSize(640, 480), false},
  };
  for (const auto& c : cases) {
    const TPlacement p = PlaceWindow(c.entry, c.traits, screen);
    EXPECT_EQ(p.Resize, c.size);
    EXPECT_EQ(p.Maximize, c.maximize);
  }
  // Where positions cannot be set (Wayland) only the size and state come back.
  const TScreenLayout wayland{QRect(0, 0, 1920, 1080), 1, false};
  const TPlacement p = PlaceWindow(Entry(5000, 10, 640, 480, 1, true), maximisable, wayland);
  EXPECT_FALSE(p.MoveTo.has_value());
  EXPECT_FALSE(p.CentreOnOwner);
  EXPECT_EQ(p.Resize, QSize(640, 480));
  EXPECT_TRUE(p.Maximize);
}

TEST(WindowPlacement, StoringKeepsTheNormalPlaceOfAMaximisedWindow) {
  const TFormTraits maximisable{false, true, true};
  TWindowSize entry;
  StoreWindowState(entry, maximisable, {false, QPoint(30, 40), QSize(700, 500)}, 2);
  EXPECT_EQ(entry.Left, 30);
  EXPECT_EQ(entry.Top, 40);
  EXPECT_EQ(entry.Width, 700);
  EXPECT_EQ(entry.Height, 500);
  EXPECT_EQ(entry.Monitors, 2);
  EXPECT_FALSE(entry.Maximized);

  StoreWindowState(entry, maximisable, {true, QPoint(0, 0), QSize(1920, 1050)}, 1);
  EXPECT_TRUE(entry.Maximized);
  EXPECT_EQ(entry.Width, 700);
  EXPECT_EQ(entry.Left, 30);
  EXPECT_EQ(entry.Monitors, 1);
  // Reopened: the normal size, then maximised.
  const TPlacement p = PlaceWindow(entry, maximisable, {QRect(0, 0, 1920, 1080), 1, true});
  EXPECT_EQ(p.Resize, QSize(700, 500));
  EXPECT_TRUE(p.Maximize);

  // Without a maximise button the state is not kept; a fixed-size window stores -1.
  StoreWindowState(entry, kDialog, {true, QPoint(5, 6), QSize(300, 200)}, 1);
  EXPECT_FALSE(entry.Maximized);
  EXPECT_EQ(entry.Left, 5);
  StoreWindowState(entry, {false, false, false}, {false, QPoint(7, 8), QSize(300, 200)}, 1);
  EXPECT_EQ(entry.Width, -1);
  EXPECT_EQ(entry.Height, -1);
  EXPECT_EQ(entry.Top, 8);
}

// A 1600 x 1000 screen at scale 2 is 800 x 500 logical pixels: a place and size
// stored at scale 1 put the window's right part, "Start batch" among it, past the edge.
TEST(WindowPlacement, ARestoredWindowNeverReachesBeyondTheAvailableScreen) {
  TScreenLayout scale2{QRect(0, 0, 800, 500), 1, true};
  scale2.Available = QRect(0, 0, 800, 470);  // a panel at the bottom
  scale2.FrameExtra = QSize(0, 28);           // the title bar
  struct Case {
    const char* what;
    TWindowSize entry;
    std::optional<QPoint> moveTo;
    std::optional<QSize> size;
  } cases[] = {
      {"36 px past the right edge", Entry(136, 20, 700, 400), QPoint(100, 20), QSize(700, 400)},
      {"the bottom edge", Entry(10, 300, 400, 300), QPoint(10, 142), QSize(400, 300)},
      {"larger than the screen", Entry(10, 10, 1237, 772), QPoint(0, 0), QSize(800, 442)},
      {"inside already", Entry(10, 10, 400, 300), QPoint(10, 10), QSize(400, 300)},
  };
  for (const auto& c : cases) {
    const TPlacement p = PlaceWindow(c.entry, kMainWindow, scale2);
    EXPECT_EQ(p.MoveTo, c.moveTo) << c.what;
    EXPECT_EQ(p.Resize, c.size) << c.what;
  }
}

// Fitted by its inner area alone, a window as tall as the screen hung its frame's
// height below it: at scale 2 on 1600 x 1000 "Start batch" and "Batch mode" were cut in
// half at the very first start, and at scale 1 too when the stored place was near the
// bottom. A frame not known yet (a window never shown) counts as a typical one.
TEST(WindowPlacement, AWindowFitsTheScreenWithItsFrame) {
  const TFormTraits designed{true, true, true, QSize(1237, 772), QSize(878, 465)};
  struct Case {
    const char* what;
    QRect available;
    QSize frameExtra;
    TWindowSize entry;
    std::optional<QPoint> moveTo;
    std::optional<QSize> size;
    std::optional<QSize> minimum;
    bool shrunk;
  } cases[] = {
      {"first start at scale 2, frame not known", QRect(0, 0, 800, 500), QSize(), TWindowSize{}, std::nullopt,
       QSize(800, 500) - kTypicalFrameExtra, QSize(800, 500) - kTypicalFrameExtra, true},
      {"first start at scale 2, frame known", QRect(0, 0, 800, 500), QSize(2, 24), TWindowSize{}, std::nullopt,
       QSize(798, 476), QSize(798, 465), true},
      {"stored near the bottom at scale 1", QRect(0, 0, 1600, 1000), QSize(), Entry(100, 300, 1000, 700),
       QPoint(100, 1000 - 700 - kTypicalFrameExtra.height()), QSize(1000, 700), std::nullopt, false},
      {"stored near the bottom, frame known", QRect(0, 0, 1600, 1000), QSize(2, 22), Entry(100, 300, 1000, 700),
       QPoint(100, 278), QSize(1000, 700), std::nullopt, false},
      {"the designed size fits", QRect(0, 0, 1600, 1000), QSize(), TWindowSize{}, std::nullopt, std::nullopt,
       std::nullopt, false},
  };
  for (const auto& c : cases) {
    TScreenLayout screens{c.available, 1, true};
    screens.Available = c.available;
    screens.FrameExtra = c.frameExtra;
    const TPlacement p = PlaceWindow(c.entry, designed, screens);
    EXPECT_EQ(p.MoveTo, c.moveTo) << c.what;
    EXPECT_EQ(p.Resize, c.size) << c.what;
    EXPECT_EQ(p.Minimum, c.minimum) << c.what;
    EXPECT_EQ(p.ShrunkToScreen, c.shrunk) << c.what;
    // The whole frame lies on the screen.
    const QSize client = p.Resize.value_or(designed.Size);
    EXPECT_TRUE(
        c.available.contains(QRect(p.MoveTo.value_or(c.available.topLeft()), FrameSizeOf(client, c.frameExtra))))
        << c.what;
  }
  EXPECT_EQ(FrameSizeOf(QSize(400, 300), QSize()), QSize(400, 300) + kTypicalFrameExtra);
  EXPECT_EQ(FrameSizeOf(QSize(400, 300), QSize(0, 30)), QSize(400, 330));
}

// The size a scale-2 start forced on the window was stored as the user's, and the
// next start at scale 1 opened at 878 x 500.
TEST(WindowPlacement, ASizeForcedByASmallerScreenIsNotStoredAsTheUsers) {
  TWindowSize entry = Entry(50, 40, 1100, 700);
  TScreenLayout scale2{QRect(0, 0, 800, 500), 1, true};
  scale2.Available = QRect(0, 0, 800, 500);
  const TPlacement p = PlaceWindow(entry, kMainWindow, scale2);
  ASSERT_TRUE(p.ShrunkToScreen);
  ASSERT_TRUE(p.Resize.has_value());

  TWindowState closed{false, QPoint(0, 0), *p.Resize, p.Resize};
  StoreWindowState(entry, kMainWindow, closed, 1);
  EXPECT_EQ(entry.Width, 1100);
  EXPECT_EQ(entry.Height, 700);
  EXPECT_EQ(entry.Left, 0);
  // Resized by the user since: that size is theirs.
  closed.Size = QSize(600, 400);
  StoreWindowState(entry, kMainWindow, closed, 1);
  EXPECT_EQ(entry.Width, 600);
  EXPECT_EQ(entry.Height, 400);
  // A window never sized keeps no size at all, so it opens at its designed size again.
  TWindowSize fresh;
  StoreWindowState(fresh, kMainWindow, {false, QPoint(0, 0), QSize(792, 460), QSize(792, 460)}, 1);
  EXPECT_LT(fresh.Width, 100);
  const TScreenLayout scale1{QRect(0, 0, 1600, 1000), 1, true, QRect(0, 0, 1600, 1000)};
  EXPECT_FALSE(PlaceWindow(fresh, kMainWindow, scale1).Resize.has_value());
}

TEST(WindowPlacement, FitIntoMovesAndShrinksAsLittleAsNeeded) {
  // The second monitor, right of a 1920-pixel one, with a panel on its top.
  const QRect available(1920, 30, 1280, 994);
  struct Case {
    QRect frame;
    QRect fitted;
  } cases[] = {
      {QRect(2000, 100, 400, 300), QRect(2000, 100, 400, 300)},
      {QRect(3000, 100, 400, 300), QRect(2800, 100, 400, 300)},
      {QRect(1800, 0, 400, 300), QRect(1920, 30, 400, 300)},
      {QRect(2000, 100, 1500, 1200), QRect(1920, 30, 1280, 994)},
  };
  for (const auto& c : cases) EXPECT_EQ(FitInto(c.frame, available), c.fitted) << c.frame.x() << "," << c.frame.y();
  EXPECT_EQ(FitInto(QRect(5000, 5000, 10, 10), QRect()), QRect(5000, 5000, 10, 10));
}

TEST(WindowPlacement, CentreOn) {
  EXPECT_EQ(CentreOn(QRect(100, 50, 800, 600), QSize(400, 200)), QPoint(300, 250));
  EXPECT_EQ(CentreOn(QRect(-1000, 0, 200, 100), QSize(400, 300)), QPoint(-1100, -100));
}

}  // namespace
}  // namespace vant
