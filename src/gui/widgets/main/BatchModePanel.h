// BatchModePanel: the main window's batch-mode panel, in two rows the user sees apart:
//   - TFileFolderModeRow (`pnlFileFolderMode`) above the grid: the file and folder
//     mode buttons and the pair-renaming switch (TPairRenamingAction, which the
//     compact menu shares);
//   - TBatchModePanel (`pnlBatchMode`) below the status bar: the batch mode, the
//     output folder with its three buttons (folder picker, tags, saved patterns) and
//     the start button, on the side the settings choose.
// Both show and edit what TBatchModePanelLogic (gui/core) holds; the window wires the
// start button and the preview refreshes to the run control.
//
// The output-folder edit writes into the logic only when its text is edited
// (textEdited), so a text a dialog puts there is announced the same way; the panel's
// own refreshes of the edit write nothing back.
#pragma once

#include <QAction>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vant {

class IUi;
class TBatchModePanelLogic;

// A change a dialog made to `edit` (whose text was `before`) reaches the edit's
// listeners as typing does.
void AnnounceIfChanged(QLineEdit* edit, const QString& before);

// "&Pair renaming" (`mniPairRenaming`, checkable): switches "rename.pairrename". The
// mode row's button and the compact menu share it, so it is made before either; its
// check mark and icon show the setting (ShowState).
class TPairRenamingAction : public QAction {
  Q_OBJECT

 public:
  TPairRenamingAction(IUi& ui, QObject* parent);

  // The check mark and the switch's icon, from the setting (a loaded method list or the
  // settings read again may have changed it).
  void ShowState();

 signals:
  // The user switched it; the setting already holds the new state.
  void Switched();
};

class TFileFolderModeRow : public QWidget {
  Q_OBJECT

 public:
  // `pairRenaming` is the switch, shared with the compact menu; `logic` must outlive
  // the row.
  TFileFolderModeRow(IUi& ui, TBatchModePanelLogic& logic, TPairRenamingAction* pairRenaming, QWidget* parent);

  // The captions, the current mode's weight and the pair-renaming switch, from the
  // logic and the settings.
  void ShowModes();
  TPairRenamingAction* PairRenaming() const { return pairRenaming_; }

 private:
  TBatchModePanelLogic& logic_;
  TPairRenamingAction* pairRenaming_;
  QToolButton* btnFileMode_ = nullptr;
  QToolButton* btnFolderMode_ = nullptr;
};

class TBatchModePanel : public QWidget {
  Q_OBJECT

 public:
  // `logic` must outlive the panel.
  TBatchModePanel(IUi& ui, TBatchModePanelLogic& logic, QWidget* parent);

  QComboBox* BatchModeCombo() const { return cbBatchMode_; }
  QLineEdit* OutputFolderEdit() const { return edtOutputFolder_; }
  QPushButton* StartButton() const { return btnStartBatch_; }

  // The batch-mode combo for the current file mode, and the output-folder controls.
  void ShowMode();
  // The start button before or after the batch controls, as the settings say.
  void PlaceStartButton();

  // The tag-insertion window for the output-folder edit (the window's, shared with
  // the other edits).
  std::function<void(QLineEdit*)> InsertTag;

 signals:
  // The user chose a batch mode (after the logic took it).
  void BatchModeChosen();
  // The output folder's text changed by typing or by one of its dialogs.
  void OutputFolderEdited();

 private:
  void BuildOutputFolderButtons(QHBoxLayout* row);
  void SetOutputFolderText(const QString& text);

  IUi& ui_;
  TBatchModePanelLogic& logic_;
  QWidget* pnlBatchModeInner_ = nullptr;
  QComboBox* cbBatchMode_ = nullptr;
  QLabel* lblOutputFolder_ = nullptr;
  QLineEdit* edtOutputFolder_ = nullptr;
  QToolButton* btnOutputFolderSelect_ = nullptr;
  QToolButton* btnOutputFolderTags_ = nullptr;
  QToolButton* btnOutputFolderPreset_ = nullptr;
  QPushButton* btnStartBatch_ = nullptr;
};

}  // namespace vant
