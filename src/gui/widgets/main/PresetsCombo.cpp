/*
 * Keeps the presets combo and the save and load actions in step with the controller and its method
 * list. A choice by the user goes to the logic, and the controller's signals come back as a refill
 * or a cleared selection. Each path that changes the selection leaves the decision about the entry
 * to the logic.
 */
#include "gui/widgets/main/PresetsCombo.h"

#include <QAction>
#include <QComboBox>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/MainController.h"
#include "gui/core/PresetsComboLogic.h"
#include "gui/widgets/main/LeftPanel.h"

namespace vant {

TPresetsCombo::TPresetsCombo(IUi& ui, TPresetsComboLogic& logic, TVantMainController& controller,
                             TLeftPanel& panel, QObject* parent)
    : QObject(parent), ui_(ui), logic_(logic), combo_(panel.PresetsCombo()) {
  // activated comes only from the user's choice, so the setCurrentIndex calls here and in Fill do
  // not load a preset again.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    // A list that cannot be loaded changes nothing: the combo shows again what it
    // showed before the choice.
    if (!RunGuarded(ui_, [&] { logic_.Choose(index); })) combo_->setCurrentIndex(logic_.Refused());
    logic_.Showing(combo_->currentText());
  });
  connect(&controller, &TVantMainController::RecentMethodsChanged, this,
          Guarded(ui_, [this](const QString& selectName) { Fill(selectName); }));
  connect(&controller, &TVantMainController::PresetSelectionCleared, this, Guarded(ui_, [this] {
            combo_->setCurrentIndex(-1);
            logic_.SelectionCleared();
          }));
  // An edited preset is no longer the preset: the combo stops naming it.
  connect(&controller.MethodList(), &TMethodList::PreviewRequested, this, Guarded(ui_, [this] {
            if (logic_.MethodsEdited(combo_->currentIndex())) combo_->setCurrentIndex(-1);
          }));

  QAction* save = panel.SaveMethodListAction();
  connect(save, &QAction::triggered, this, Guarded(ui_, [this] { logic_.Save(combo_->currentIndex()); }));
  connect(panel.LoadMethodListAction(), &QAction::triggered, this, Guarded(ui_, [this] { logic_.Load(); }));
  const TMethodList& list = controller.MethodList();
  // Run once below for the starting state, then on each layout request or reset of the list.
  auto updateSave = [this, save] { save->setEnabled(logic_.CanSave()); };
  connect(&list, &TMethodList::LayoutRequested, this, updateSave);
  connect(&list, &TMethodList::MethodsReset, this, updateSave);
  updateSave();
}

// The index is taken before the rebuild and set after it: Qt makes the first entry added to an
// empty combo current, so even -1 (no entry) must be set explicitly.
void TPresetsCombo::Fill(const QString& selectName) {
  const int index = logic_.Refill(selectName);
  combo_->clear();
  for (const QString& entry : TPresetsComboLogic::Entries()) combo_->addItem(entry);
  combo_->setCurrentIndex(index);
}

}  // namespace vant
