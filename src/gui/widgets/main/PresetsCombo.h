// PresetsCombo: the methods page's presets combo `PresetsCombo` (the left panel's, in
// the methods page's title row) with "Save Method List" (`mniBatchMethodsSave`, enabled
// while there are methods) and "Load Method List" (`mniBatchMethodsLoad`) beside it.
//
// Which entry the combo shows and which preset a save starts at is
// TPresetsComboLogic's (gui/core); this class fills the combo and passes on the user's
// choices.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QComboBox;

namespace vant {

class IUi;
class TLeftPanel;
class TPresetsComboLogic;
class TVantMainController;

class TPresetsCombo : public QObject {
  Q_OBJECT

 public:
  // All borrowed; they must outlive the combo's object, a child of `parent`.
  TPresetsCombo(IUi& ui, TPresetsComboLogic& logic, TVantMainController& controller, TLeftPanel& panel,
                QObject* parent);

  // Rebuilds the combo's entries and selects the first named `selectName` (any case),
  // or none; an empty name keeps the entry the combo showed.
  void Fill(const QString& selectName);

 private:
  IUi& ui_;
  TPresetsComboLogic& logic_;
  QComboBox* combo_;
};

}  // namespace vant
