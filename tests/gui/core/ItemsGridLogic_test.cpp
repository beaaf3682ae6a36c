#include "gui/core/ItemsGridLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "gui/core/Theme.h"

namespace vant {
namespace {

// An item "/t/a.jpg" whose new name is `newName` (same folder) and status `code`.
struct TItemFixture {
  TRenInfo Item{"/t/a.jpg", true};
  TItemFixture(int code, const std::string& newName) {
    Item.NewPath = Item.Path;
    Item.NewName = newName;
    Item.ErrorCode = code;
  }
};

TEST(ItemsGridColours, StatusDecidesBeforeTheUnchangedRule) {
  struct Case {
    int Code;
    uint8_t Kind;
    const char* NewName;
    TCellColour Expected;
  };
  const Case cases[] = {
      {0, ckName, "b.jpg", TCellColour::Default},
      {100, ckName, "b.jpg", TCellColour::Default},
      {100, ckNewName, "b.jpg", TCellColour::Default},
      // An OK item whose new name is its current one: that cell is grey, the others not.
      {100, ckNewName, "a.jpg", TCellColour::Unchanged},
      {100, ckName, "a.jpg", TCellColour::Default},
      {0, ckNewName, "a.jpg", TCellColour::Unchanged},
      {109, ckNewName, "a.jpg", TCellColour::Error},
      {109, ckName, "b.jpg", TCellColour::Error},
      {115, ckName, "b.jpg", TCellColour::OtherSuccess},
      {127, ckNewName, "a.jpg", TCellColour::OtherSuccess},
      {128, ckName, "b.jpg", TCellColour::RemarkedSuccess},
      {130, ckNewName, "a.jpg", TCellColour::RemarkedSuccess},
      {101, ckPath, "b.jpg", TCellColour::Error},
  };
  for (const Case& c : cases) {
    TItemFixture f(c.Code, c.NewName);
    EXPECT_EQ(CellColourOf(f.Item, c.Kind), c.Expected) << c.Code << " kind " << int(c.Kind) << " " << c.NewName;
  }
}

TEST(ItemsGridColours, NewPathAndModifiedDateGreyWhenEqualButCreatedDateNever) {
  TItemFixture f(100, "b.jpg");
  f.Item.ModifiedDate = f.Item.NewModifiedDate = 45000;
  f.Item.CreatedDate = f.Item.NewCreatedDate = 45000;
  EXPECT_EQ(CellColourOf(f.Item, ckNewPath), TCellColour::Unchanged);
  EXPECT_EQ(CellColourOf(f.Item, ckNewModifiedDate), TCellColour::Unchanged);
  EXPECT_EQ(CellColourOf(f.Item, ckNewCreatedDate), TCellColour::Default);
  f.Item.NewPath = "/u/";
  f.Item.NewModifiedDate = 45001;
  EXPECT_EQ(CellColourOf(f.Item, ckNewPath), TCellColour::Default);
  EXPECT_EQ(CellColourOf(f.Item, ckNewModifiedDate), TCellColour::Default);
}

TEST(ItemsGridColours, LightAndDarkValues) {
  const QColor text(0x11, 0x22, 0x33);
  const TThemeColours light = MakeThemeColours(false, QColor(), text);
  const TThemeColours dark = MakeThemeColours(true, QColor(), text);
  struct Case {
    TCellColour Colour;
    QColor Light;
    QColor Dark;
  };
  const Case cases[] = {
      {TCellColour::Error, QColor(0xFF, 0x1B, 0x25), QColor(0xFF, 0x34, 0x44)},
      {TCellColour::RemarkedSuccess, QColor(0x00, 0x00, 0xFF), QColor(0x6C, 0xAE, 0xF5)},
      {TCellColour::OtherSuccess, QColor(0xFF, 0x80, 0x00), QColor(0xFF, 0x80, 0x00)},
      {TCellColour::Unchanged, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellColourValue(c.Colour, light), c.Light) << int(c.Colour);
    EXPECT_EQ(CellColourValue(c.Colour, dark), c.Dark) << int(c.Colour);
  }
  // Default text is the view's own palette colour, so selection colours stay intact.
  EXPECT_FALSE(CellColourValue(TCellColour::Default, light).isValid());
}

// Applies a move to the letters of a list.
std::string Apply(const TRowMove& move, const std::string& rows) {
  if (!move.Moved) return rows;
  std::string moved;
  for (size_t from : move.Order) moved += rows[from];
  return moved;
}

TEST(ItemsGridMoves, UpAndDownGatherTheSelectionIntoOneBlock) {
  struct Case {
    bool Up;
    std::vector<int> Selected;
    int N;
    const char* Expected;
    int First, Last;
  };
  const Case cases[] = {
      // Rows 3 and 6 (1-based) up by one: the former row 2 ends in row 6.
      {true, {2, 5}, 1, "ACFDEB", 1, 2},
      {true, {1, 2}, 1, "BCADEF", 0, 1},
      // Further steps carry the block; the rows it passes keep their order.
      {true, {3, 4}, 3, "DEABCF", 0, 1},
      {true, {2, 4}, 2, "CEADBF", 0, 1},
      // A distance beyond the top stops at the top.
      {true, {3, 4}, 9, "DEABCF", 0, 1},
      {false, {0, 3}, 1, "EBCADF", 3, 4},
      {false, {1, 2}, 3, "ADEFBC", 4, 5},
      {false, {1, 2}, 9, "ADEFBC", 4, 5},
  };
  for (const Case& c : cases) {
    const TRowMove move = c.Up ? PlanMoveUp(c.Selected, c.N, 6) : PlanMoveDown(c.Selected, c.N, 6);
    EXPECT_TRUE(move.Moved);
    EXPECT_EQ(Apply(move, "ABCDEF"), c.Expected) << (c.Up ? "up " : "down ") << c.N;
    EXPECT_EQ(move.First, c.First);
    EXPECT_EQ(move.Last, c.Last);
  }
}

TEST(ItemsGridMoves, TheEdgeRowNeverMoves) {
  EXPECT_FALSE(PlanMoveUp({0}, 1, 6).Moved);
  EXPECT_FALSE(PlanMoveDown({5}, 1, 6).Moved);
  EXPECT_FALSE(PlanMoveUp({}, 1, 6).Moved);
  EXPECT_FALSE(PlanMoveUp({3}, 0, 6).Moved);
  // A block already at the edge stays as it is (exchanging would reverse it).
  EXPECT_FALSE(PlanMoveUp({0, 1}, 1, 6).Moved);
  EXPECT_FALSE(PlanMoveDown({4, 5}, 1, 6).Moved);
  EXPECT_EQ(Apply(PlanMoveDown({2, 4, 5}, 1, 6), "ABCDEF"), "ABDCEF");
  // With the first row selected, the others still move up below it.
  EXPECT_EQ(Apply(PlanMoveUp({0, 3}, 1, 6), "ABCDEF"), "ABDCEF");
}

TEST(ItemsGridDrop, DistanceFromTheDropRow) {
  struct Case {
    int Row, First, Last, Expected;
  };
  const Case cases[] = {
      {0, 2, 3, -2}, {1, 2, 3, -1},
      // Inside the selected range: nothing.
      {2, 2, 3, 0},  {3, 2, 4, 0},
      {5, 2, 3, 2},
      // Below the last row counts as the last row.
      {-1, 2, 3, 2}, {9, 2, 3, 2},
      // Nothing selected.
      {0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropDistance(c.Row, c.First, c.Last, 6), c.Expected) << c.Row << " " << c.First << ".." << c.Last;
  }
}

TEST(ItemsGridHeader, SortToggleAndWidths) {
  TColumn name(ckName, "");
  TColumn path(ckPath, "");
  EXPECT_FALSE(SortDescendingAfterClick(&name, nullptr, false));
  EXPECT_TRUE(SortDescendingAfterClick(&name, &name, false));
  EXPECT_FALSE(SortDescendingAfterClick(&name, &name, true));
  EXPECT_FALSE(SortDescendingAfterClick(&path, &name, false));

  EXPECT_EQ(GridColumnWidth(0, 40), 22);
  EXPECT_EQ(GridColumnWidth(0, 300), 22);
  EXPECT_EQ(GridColumnWidth(1, 40), 50);
  EXPECT_EQ(GridColumnWidth(3, 200), 200);
}

TEST(ItemsGridHeader, ChangingColumnKinds) {
  for (int kind = 0; kind <= kMaxColumnKind; ++kind) {
    const bool changing = kind == ckError || kind == ckName || kind == ckNewName || kind == ckNewPath ||
                          kind == ckNewCreatedDate || kind == ckNewModifiedDate;
    EXPECT_EQ(IsChangingColumnKind(static_cast<uint8_t>(kind)), changing) << kind;
    // A preview leaves the current names as they are.
    EXPECT_EQ(IsPreviewColumnKind(static_cast<uint8_t>(kind)), changing && kind != ckName) << kind;
  }
}

// After a preview the New Filename column stayed cut ("1 - Nina Sørense…") while half
// the grid was empty.
TEST(ItemsGridHeader, PreviewColumnsGrowIntoTheGridsFreeWidthOnly) {
  struct Case {
    const char* what;
    std::vector<TColumnFit> columns;
    int available;
    std::vector<int> widths;
  } cases[] = {
      {"room for the whole content", {{100, 80, false}, {100, 260, true}, {100, 40, false}}, 600, {100, 260, 100}},
      {"room for part of it", {{100, 80, false}, {100, 400, true}, {100, 40, false}}, 450, {100, 250, 100}},
      {"left to right while room lasts", {{100, 300, true}, {100, 300, true}}, 350, {250, 100}},
      {"the grid is full already", {{300, 80, false}, {300, 500, true}}, 500, {300, 300}},
      {"never narrower", {{200, 80, true}, {100, 40, true}}, 800, {200, 100}},
      {"a column the user sized keeps its width", {{100, 400, false}, {100, 150, true}}, 600, {100, 150}},
      {"nothing to fit", {}, 600, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GrowColumnsToContent(c.columns, c.available), c.widths) << c.what;
}

}  // namespace
}  // namespace vant
