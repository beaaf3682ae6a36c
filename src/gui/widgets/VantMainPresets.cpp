// VantMainPresets: the main window's presets combo and method-list commands.
//
// The recent method lists and what loading and saving do are the controller's
// (gui/core/MainPresets.cpp); this file shows the recent list in `PresetsCombo`, in
// the methods page's title row, with "Load Method List" and "Save Method List" beside
// it. The combo loads a preset only when the user picks one (`activated`):
// refilling it after a save or a load never loads anything. Once the methods are
// edited the combo names no preset (the stack is no longer the file's).
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <utility>

#include "core/items/Config.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/widgets/VantMain.h"
#include "gui/widgets/WidgetNames.h"

namespace vant {

namespace {

constexpr int kPresetsVisible = 20;

}  // namespace

QWidget* TVantMain::BuildMethodsTitleRow(QWidget* parent) {
  auto* row = Named(new QWidget(parent), "pnlMethodsTitle");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(lblRenamingMethods_);
  layout->addStretch(1);
  PresetsCombo_ = Named(new QComboBox(row), "PresetsCombo");
  PresetsCombo_->setMaxVisibleItems(kPresetsVisible);
  PresetsCombo_->setToolTip(tr("Presets"));
  PresetsCombo_->setPlaceholderText(tr("Presets"));
  // Long preset names must not widen the left panel.
  PresetsCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  PresetsCombo_->setMinimumContentsLength(12);
  layout->addWidget(PresetsCombo_);

  // The method bar has no room left for them: they sit beside the presets they fill.
  mniBatchMethodsLoad_ = Named(new QAction(tr("Load Method List"), this), "mniBatchMethodsLoad");
  mniBatchMethodsLoad_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  mniBatchMethodsSave_ = Named(new QAction(tr("Save Method List"), this), "mniBatchMethodsSave");
  mniBatchMethodsSave_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  for (auto [action, name] : {std::pair{mniBatchMethodsLoad_, "btnBatchMethodsLoad"},
                              std::pair{mniBatchMethodsSave_, "btnBatchMethodsSave"}}) {
    action->setToolTip(action->text());
    auto* button = Named(new QToolButton(row), name);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    layout->addWidget(button);
  }
  return row;
}

void TVantMain::BindPresets() {
  connect(PresetsCombo_, &QComboBox::activated, this, [this](int index) {
    // A list that cannot be loaded changes nothing: the combo shows again what it
    // showed before the choice.
    if (!RunGuarded(ui_, [&] { controller_->PresetsComboSelect(index); })) {
      PresetsCombo_->setCurrentIndex(PresetsCombo_->findText(presetShown_, Qt::MatchFixedString));
    }
    presetShown_ = PresetsCombo_->currentText();
  });
  connect(controller_.get(), &TVantMainController::RecentMethodsChanged, this,
          Guarded(ui_, [this](const QString& selectName) { FillPresetsCombo(selectName); }));
  connect(controller_.get(), &TVantMainController::PresetSelectionCleared, this, Guarded(ui_, [this] {
            PresetsCombo_->setCurrentIndex(-1);
            presetShown_.clear();
            presetEdited_.clear();
          }));
  // An edited preset is no longer the preset: the combo stops naming it.
  connect(&controller_->MethodList(), &TMethodList::PreviewRequested, this, Guarded(ui_, [this] {
            if (PresetsCombo_->currentIndex() < 0 || Config.MethodsRecent.Items.empty()) return;
            presetEdited_ = presetShown_;
            PresetsCombo_->setCurrentIndex(-1);
            presetShown_.clear();
          }));
  // Reading the settings again may have changed the recent list.
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { FillPresetsCombo(QString()); }));

  connect(mniBatchMethodsSave_, &QAction::triggered, this, Guarded(ui_, [this] {
            const bool hasPresets = !Config.MethodsRecent.Items.empty();
            int preset = hasPresets ? PresetsCombo_->currentIndex() : -1;
            if (preset < 0 && hasPresets && !presetEdited_.isEmpty()) {
              preset = PresetsCombo_->findText(presetEdited_, Qt::MatchFixedString);
            }
            controller_->SaveMethodListCommand(preset);
          }));
  connect(mniBatchMethodsLoad_, &QAction::triggered, this,
          Guarded(ui_, [this] { controller_->LoadMethodListCommand(); }));
  const TMethodList& list = controller_->MethodList();
  auto updateSave = [this] { mniBatchMethodsSave_->setEnabled(controller_->MethodList().CanSave()); };
  connect(&list, &TMethodList::LayoutRequested, this, updateSave);
  connect(&list, &TMethodList::MethodsReset, this, updateSave);
  updateSave();
  FillPresetsCombo(QString());
}

void TVantMain::FillPresetsCombo(const QString& selectName) {
  const QString name = selectName.isEmpty() ? presetShown_ : selectName;
  PresetsCombo_->clear();
  for (const std::string& entry : TVantMainController::PresetNames()) PresetsCombo_->addItem(ToQString(entry));
  // The placeholder is never a selection.
  const bool hasPresets = !Config.MethodsRecent.Items.empty();
  PresetsCombo_->setCurrentIndex(hasPresets && !name.isEmpty() ? PresetsCombo_->findText(name, Qt::MatchFixedString)
                                                               : -1);
  presetShown_ = PresetsCombo_->currentText();
  if (!presetShown_.isEmpty()) presetEdited_.clear();
}

}  // namespace vant
