// CollisionRuleGroup: the "Name collision rule" group of the main window's menu bar
// (`pnlMenuNameCollisionRule`): the caption, the rule box `mnNameCollisionRule`, and
// the separator and pattern edits of the rules that use them. Its action
// `tbSmallMenuNameCollision` opens the rule dialog for the compact row's button.
//
// What it shows and edits is TCollisionRuleGroupLogic's (gui/core); every change the user
// makes here is announced with RuleEdited so the window can preview again.
#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vant {

class IUi;
class TCollisionRuleGroupLogic;

class TCollisionRuleGroup : public QWidget {
  Q_OBJECT

 public:
  // `logic` must outlive the group; the dialog's action belongs to `window`.
  TCollisionRuleGroup(IUi& ui, TCollisionRuleGroupLogic& logic, QWidget* window, QWidget* parent);

  // The caption the bar hides in its compact sizings.
  QLabel* Caption() const { return caption_; }
  QComboBox* RuleBox() const { return mnNameCollisionRule_; }
  QAction* DialogAction() const { return tbSmallMenuNameCollision_; }

  // The box's choice, the edits and their visibility, from the logic.
  void ShowRule();
  // The rule dialog filled from the group; on OK the group and the rule take its
  // choice.
  void ChooseInDialog();

 signals:
  // The user chose a rule or edited the separator or the pattern.
  void RuleEdited();

 private:
  IUi& ui_;
  TCollisionRuleGroupLogic& logic_;
  QWidget* window_;
  QLabel* caption_ = nullptr;
  QAction* tbSmallMenuNameCollision_ = nullptr;
  QComboBox* mnNameCollisionRule_ = nullptr;
  QLabel* lblNameCollisionRuleSeparator_ = nullptr;
  QLineEdit* mnuNameCollisionRuleSeparator_ = nullptr;
  QLabel* lblNameCollisionRulePattern_ = nullptr;
  QLineEdit* mnuNameCollisionRulePattern_ = nullptr;
};

}  // namespace vant
