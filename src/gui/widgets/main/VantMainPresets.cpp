// VantMainPresets: the main window's presets combo and method-list commands.
//
// The recent method lists and what loading and saving do are the controller's
// (gui/core/MainPresets.cpp); this file shows the recent list in `PresetsCombo`, in
// the methods page's title row (the left panel's), with "Load Method List" and "Save
// Method List" beside it. The combo loads a preset only when the user picks one
// (`activated`): refilling it after a save or a load never loads anything. Once the
// methods are edited the combo names no preset (the stack is no longer the file's).
#include <QAction>
#include <QComboBox>

#include "core/items/settings/Config.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

void TVantMain::BindPresets() {
  connect(PresetsCombo(), &QComboBox::activated, this, [this](int index) {
    // A list that cannot be loaded changes nothing: the combo shows again what it
    // showed before the choice.
    if (!RunGuarded(ui_, [&] { controller_->PresetsComboSelect(index); })) {
      PresetsCombo()->setCurrentIndex(PresetsCombo()->findText(presetShown_, Qt::MatchFixedString));
    }
    presetShown_ = PresetsCombo()->currentText();
  });
  connect(controller_.get(), &TVantMainController::RecentMethodsChanged, this,
          Guarded(ui_, [this](const QString& selectName) { FillPresetsCombo(selectName); }));
  connect(controller_.get(), &TVantMainController::PresetSelectionCleared, this, Guarded(ui_, [this] {
            PresetsCombo()->setCurrentIndex(-1);
            presetShown_.clear();
            presetEdited_.clear();
          }));
  // An edited preset is no longer the preset: the combo stops naming it.
  connect(&controller_->MethodList(), &TMethodList::PreviewRequested, this, Guarded(ui_, [this] {
            if (PresetsCombo()->currentIndex() < 0 || Config.MethodsRecent.Items.empty()) return;
            presetEdited_ = presetShown_;
            PresetsCombo()->setCurrentIndex(-1);
            presetShown_.clear();
          }));
  // Reading the settings again may have changed the recent list.
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { FillPresetsCombo(QString()); }));

  connect(SaveMethodListAction(), &QAction::triggered, this, Guarded(ui_, [this] {
            const bool hasPresets = !Config.MethodsRecent.Items.empty();
            int preset = hasPresets ? PresetsCombo()->currentIndex() : -1;
            if (preset < 0 && hasPresets && !presetEdited_.isEmpty()) {
              preset = PresetsCombo()->findText(presetEdited_, Qt::MatchFixedString);
            }
            controller_->SaveMethodListCommand(preset);
          }));
  connect(LoadMethodListAction(), &QAction::triggered, this,
          Guarded(ui_, [this] { controller_->LoadMethodListCommand(); }));
  const TMethodList& list = controller_->MethodList();
  auto updateSave = [this] { SaveMethodListAction()->setEnabled(controller_->MethodList().CanSave()); };
  connect(&list, &TMethodList::LayoutRequested, this, updateSave);
  connect(&list, &TMethodList::MethodsReset, this, updateSave);
  updateSave();
  FillPresetsCombo(QString());
}

void TVantMain::FillPresetsCombo(const QString& selectName) {
  const QString name = selectName.isEmpty() ? presetShown_ : selectName;
  PresetsCombo()->clear();
  for (const std::string& entry : TVantMainController::PresetNames()) PresetsCombo()->addItem(ToQString(entry));
  // The placeholder is never a selection.
  const bool hasPresets = !Config.MethodsRecent.Items.empty();
  PresetsCombo()->setCurrentIndex(hasPresets && !name.isEmpty() ? PresetsCombo()->findText(name, Qt::MatchFixedString)
                                                               : -1);
  presetShown_ = PresetsCombo()->currentText();
  if (!presetShown_.isEmpty()) presetEdited_.clear();
}

}  // namespace vant
