// The columns dialog and the GPS values dialog as windows, and the main window's
// commands that open them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/system/GeoCoding.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/MainController.h"
#include "gui/widgets/dialogs/CustomizeCols.h"
#include "gui/widgets/dialogs/GpsValues.h"
#include "gui/widgets/main/VantMain.h"
#include "metadata/builders/GpsPhoto.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

using test::FindChild;
class Dialogs : public test::MainWindowTest {
 protected:
  // A fixture member, so it outlives the dialogs and windows that the tests create as locals and
  // hand it to.
  test::FakeUi ui_;
};

TEST_F(Dialogs, ColumnsDialogTypesWidthsOfThreeDigitsAndOkWritesTheList) {
  TColumnList columns;
  columns.ResetToDefault();  // Filename, New Filename, Path, Error
  // The dialog edits its own working state and writes to the passed list only on OK. The width,
  // the move and the removal made below are therefore all dropped by Cancel.
  TCustomizeCols dialog(ui_, columns, true, nullptr);
  auto* selected = FindChild<QListWidget>(dialog, "lstColumns");
  auto* width = FindChild<QLineEdit>(dialog, "edtColumnWidth");
  ASSERT_EQ(selected->count(), 4);
  selected->setCurrentRow(2);
  EXPECT_EQ(width->text(), QString::number(columns[2].Width()));
  width->clear();
  QTest::keyClicks(width, "2000");  // the fourth digit does not fit
  EXPECT_EQ(width->text(), QStringLiteral("200"));
  QTest::keyClicks(width, "x");  // not a digit: refused, the width stays
  FindChild<QPushButton>(dialog, "btnTop")->click();
  EXPECT_EQ(selected->currentRow(), 0);
  // Moving row 2 to the top shifts only rows 0 and 1 down, so row 3 is still the Error column.
  selected->setCurrentRow(3);
  FindChild<QPushButton>(dialog, "btnRemove")->click();  // "Error"
  FindChild<QPushButton>(dialog, "btnCancel")->click();
  EXPECT_EQ(columns.Count(), 4u);  // Cancel changes nothing

  // Starts from the untouched list, so row 2 is Path again, as it was in the first dialog.
  TCustomizeCols again(ui_, columns, true, nullptr);
  auto* list = FindChild<QListWidget>(again, "lstColumns");
  list->setCurrentRow(2);
  auto* edit = FindChild<QLineEdit>(again, "edtColumnWidth");
  edit->clear();
  QTest::keyClicks(edit, "999");
  FindChild<QPushButton>(again, "btnTop")->click();
  FindChild<QPushButton>(again, "btnOK")->click();
  ASSERT_EQ(columns.Count(), 4u);
  // The width typed at row 2 travels with its column: the order is now Path, Filename, New
  // Filename, Error, and Path carries 999.
  EXPECT_EQ(columns[0].Caption(), "Path");
  EXPECT_EQ(columns[0].Width(), 999);
  EXPECT_EQ(columns[1].Caption(), "Filename");
}

TEST_F(Dialogs, GpsValuesDialogListsNamesAndOkAppliesTheEditedOnes) {
  TBatchList items;
  int n = 0;
  for (const char* city : {"Lyon", "Lyon", "Nice"}) {
    TRenInfo* item = items.Add(std::make_unique<TRenInfo>("/p/" + std::to_string(++n) + ".jpg", true));
    item->Extra().GpsCity = city;
    item->Extra().GpsCountry = "France";
  }
  {
    TGPSValuesForm form(ui_, items, nullptr);
    auto* grid = FindChild<QTableWidget>(form, "ValueListEditor1");
    // Rows are distinct names, not items: three items with a city and a country each give France,
    // Lyon and Nice. Column 0 holds the name found and column 1 its replacement.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("France"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Lyon"));
    grid->item(1, 1)->setText(QStringLiteral("Lugdunum"));
    FindChild<QPushButton>(form, "btnCancel")->click();
  }
  EXPECT_EQ(items[0]->ExtraOrEmpty().GpsCity, "Lyon");
  TGPSValuesForm form(ui_, items, nullptr);
  auto* grid = FindChild<QTableWidget>(form, "ValueListEditor1");
  grid->item(1, 1)->setText(QStringLiteral("Lugdunum"));
  FindChild<QPushButton>(form, "btnOK")->click();
  // One edited row changes each item that had the name, here both Lyon photos. Nice and France,
  // whose rows were not edited, keep their names.
  EXPECT_EQ(items[0]->ExtraOrEmpty().GpsCity, "Lugdunum");
  EXPECT_EQ(items[1]->ExtraOrEmpty().GpsCity, "Lugdunum");
  EXPECT_EQ(items[2]->ExtraOrEmpty().GpsCity, "Nice");
  EXPECT_EQ(items[2]->ExtraOrEmpty().GpsCountry, "France");
}

TEST_F(Dialogs, TheMainWindowOffersTheColumnsDialogAndTheGpsCommand) {
  TVantMain window(ui_, {});
  auto* columnsMenu = FindChild<QMenu>(window, "PopupColumns");
  ASSERT_NE(columnsMenu, nullptr);
  EXPECT_NE(columnsMenu->findChild<QAction*>(QStringLiteral("mniMoreColumns")), nullptr);
  ASSERT_NE(window.GpsValuesAction(), nullptr);
  EXPECT_EQ(window.GpsValuesAction()->objectName(), QStringLiteral("mniGPSValues"));
  EXPECT_FALSE(window.GpsValuesAction()->isEnabled());  // no run has needed place names
}

// A place-name service that answers every request with `reply` (or fails it with
// `failure`), for the length of a test.
class TGeoService {
 public:
  // Clears earlier geocoding state first, then sets the service address and the fetcher, so
  // look-ups get the canned answer instead of going to the network. Create it before the window
  // whose preview needs place names.
  explicit TGeoService(std::string reply, THttpFailure failure = THttpFailure::None, long status = 0) {
    ResetGeoCoding();
    ::setenv(kGeoUrlEnvVar, "http://geo.test/", 1);
    // Captures by value, because the fetcher is called long after the constructor's arguments are
    // gone.
    SetGeoFetcher([reply, failure, status](const std::string&, const THttpLimits&) {
      THttpReply answer;
      answer.Failure = failure;
      answer.Status = status;
      if (failure == THttpFailure::None) answer.Body = reply;
      return answer;
    });
  }
  // The environment variable belongs to the whole process and would otherwise still be set for the
  // tests that run later.
  ~TGeoService() {
    ResetGeoCoding();
    ::unsetenv(kGeoUrlEnvVar);
  }
  // Not copyable: the set-up is global, so the first copy destroyed would end it for the other
  // one.
  TGeoService(const TGeoService&) = delete;
  TGeoService& operator=(const TGeoService&) = delete;
};

// A look-up that failed is told in the dialog, never an empty list without a word.
TEST_F(Dialogs, GpsValuesTellsTheLookUpsThatFailed) {
  // The expected messages contain the text for the status code, so the texts must be loaded before
  // a form is built.
  LoadDefaultStatusTexts();
  // Covers the plural and the singular count, a mixed list where only the failed item is counted,
  // a list without failures where the label stays hidden, and an empty list, which has its own
  // sentence.
  const struct {
    std::vector<std::string> names;  // the names each item's look-up gave; "" failed
    std::string told;
  } cases[] = {
      {{"", ""}, "The place names of 2 items could not be looked up: No result from geo server: HTTP status 500"},
      {{"Lyon", ""}, "The place names of 1 item could not be looked up: No result from geo server: HTTP status 500"},
      {{"Lyon"}, ""},
      {{}, "No item has place names."},
  };
  for (const auto& c : cases) {
    TBatchList items;
    for (size_t i = 0; i < c.names.size(); ++i) {
      auto item = std::make_unique<TRenInfo>("/photos/p" + std::to_string(i) + ".jpg", true);
      item->GpsExists = true;
      if (c.names[i].empty()) {
        // A failed look-up leaves a status and a detail. The label joins the status text and the
        // detail with a colon, as in "No result from geo server: HTTP status 500".
        item->Extra().GpsLookupStatus = 119;
        item->Extra().GpsLookupMessage = "HTTP status 500";
      } else {
        item->Extra().GpsCity = c.names[i];
        item->GpsLocationFetched = true;
      }
      items.Add(std::move(item));
    }
    TGPSValuesForm form(ui_, items, nullptr);
    // A child of a window that is not shown reports isVisible() as false, so the label check needs
    // the form on screen.
    form.show();
    auto* told = FindChild<QLabel>(form, "lblLookupFailed");
    EXPECT_EQ(told->isVisible(), !c.told.empty()) << c.told;
    if (!c.told.empty()) {
      EXPECT_EQ(told->text().toStdString(), c.told);
    }
  }
}

// OK reads the items again, as "Refresh" does: a photo changed meanwhile shows its new
// size, and the place name just typed survives the reading and reaches the new name.
TEST_F(Dialogs, GpsValuesOkReadsTheItemsAgainAndKeepsTheTypedName) {
  TGeoService service("[{\"city\":\"Lyon\"}]");
  test::WriteFile(home_ / "list.vant", test::NewNameMethodList("<GPS City>"));
  test::WriteFile(files_ / "a.jpg", test::GpsPhoto());
  TVantMain window(ui_, {}, files_.Path());
  window.show();
  ASSERT_TRUE(test::ProcessUntil([&] { return window.IsIdle(); }));
  window.Controller().LoadMethodsFile(home_ / "list.vant", false);
  window.Controller().AddToList({files_ / "a.jpg"});
  ASSERT_TRUE(window.GpsValuesAction()->isEnabled());  // the preview needed place names
  // The reference is used again after OK, so the test also relies on the second reading updating
  // this same item rather than replacing it.
  TRenInfo& item = *window.Controller().Items()[0];
  ASSERT_TRUE(item.GpsExists);
  ASSERT_EQ(item.NewName, "Lyon.jpg");

  // Must outlive trigger() below, since the lambda holds it by reference and writes it while the
  // dialog is open.
  const std::string changed = test::GpsPhoto(45, 5, "tail");
  // Queued before trigger(), which does not return until the modal dialog closes; the timer fires
  // inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TGPSValuesForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    FindChild<QTableWidget>(*form, "ValueListEditor1")->item(0, 1)->setText(QStringLiteral("Lugdunum"));
    // Written after the form was filled, so the new size can reach the item only through the
    // reading that OK starts.
    test::WriteFile(files_ / "a.jpg", changed);
    FindChild<QPushButton>(*form, "btnOK")->click();
  });
  window.GpsValuesAction()->trigger();
  EXPECT_EQ(item.Size, static_cast<int64_t>(changed.size()));
  EXPECT_TRUE(item.GpsExists);
  // The service still answers Lyon for each request, so this name shows that the typed one wins
  // over a fresh look-up.
  EXPECT_EQ(item.NewName, "Lugdunum.jpg");
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
