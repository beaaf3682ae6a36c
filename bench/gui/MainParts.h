// MainParts: the main window's parts without the window, for the desktop program's
// benchmarks: the controller, the item grid and the run control bound as the window
// binds them, with one New name method of a given mask. `Windows` is what a run shows:
// the real batch windows (made over the parts' ui, without an owner), or a stand-in
// that opens none.
#pragma once

#include <QApplication>

#include <string>
#include <type_traits>

#include "core/items/list/Columns.h"
#include "core/methods/BatchMethod.h"
#include "gui/SilentUi.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/main/ItemsGrid.h"

namespace vant::bench {

template <class Windows>
Windows MakeBatchWindows(IUi& ui) {
  if constexpr (std::is_constructible_v<Windows, IUi&, QWidget*>) {
    return Windows(ui, nullptr);
  } else {
    return Windows();
  }
}

template <class Windows>
struct TMainParts {
  TSilentUi ui;
  TColumnList columns = TColumnList::CreateDefaultSet();
  TVantMainController controller{ui};
  TItemsListHelper helper{ui};
  TItemsGrid grid;
  Windows windows = MakeBatchWindows<Windows>(ui);
  TRunControl control{controller, helper, windows};

  // A shown grid of the main window's default size; no preview is pending. With
  // `progress`, the adding and analysing show the real adding window, as in the program.
  explicit TMainParts(const std::string& mask, bool progress = false) : ui(progress) {
    helper.SetIcons(&ItemIcons());
    grid.Bind(&helper, ui);
    helper.SetColumns(&columns);
    helper.SetItems(&controller.Items());
    QObject::connect(&controller, &TVantMainController::ItemsChanged, &helper, [this] { helper.Refresh(); });
    QObject::connect(&control, &TRunControl::PreviewDone, &helper, [this] {
      helper.Model().SyncRows();
      grid.viewport()->repaint();
    });
    TMethodList& methods = controller.MethodList();
    TBatchMethod& method = methods.Method(methods.AddMethod(*BatchMethods().Find("newname"), true));
    TJson options = method.SaveToJSON();
    options["mask"] = mask;
    method.LoadFromJSON(options);
    control.PreviewTimer().stop();
    grid.resize(860, 640);
    grid.show();
    QApplication::processEvents();
  }
};

}  // namespace vant::bench
