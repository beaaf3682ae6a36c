// NameCollisionRule: TfrmNameCollisionRule, the compact form of the main window's
// name-collision panel (objectName "frmNameCollisionRule", caption "Name Collision
// Rule"): the rule, its separator and its pattern.
//
// A typed form: the caller fills it from its own rule list and values, shows it
// modally and reads the three values back after OK. The separator is offered only
// to the rules that append something, the pattern only to the two pattern rules.
#pragma once

#include <QDialog>
#include <QStringList>

#include "core/methods/NameCollisionRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vant {

class IUi;

class TfrmNameCollisionRule : public QDialog {
  Q_OBJECT

 public:
  // `ui` must outlive the dialog.
  TfrmNameCollisionRule(IUi& ui, QWidget* owner);

  // The entries of the rule list (in the manager's order), the selected one, and
  // the separator and pattern texts.
  void Fill(const QStringList& rules, int index, const QString& separator, const QString& pattern);
  int RuleIndex() const;
  QString Separator() const;
  QString Pattern() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // Separator and pattern shown as the selected rule uses them.
  void RuleChanged();

  IUi& ui_;
  // Only to look up the rule of an entry.
  TNameCollisionRuleManager manager_;
  QLabel* lblNameCollisionRule_ = nullptr;
  QComboBox* mnNameCollisionRule_ = nullptr;
  QLabel* lblNameCollisionRuleSeparator_ = nullptr;
  QLineEdit* mnuNameCollisionRuleSeparator_ = nullptr;
  QLabel* lblNameCollisionRulePattern_ = nullptr;
  QLineEdit* mnuNameCollisionRulePattern_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

}  // namespace vant
