// JSScript: TfrmJSScript, the larger window in which the Script method's script or
// pre-batch script is edited (objectName and "windowsizes" key "frmJSScript",
// caption "Script", help keyword "scriptwindow").
//
// Created for one use by the Script frame and shown modally. Only "Close and apply
// script" accepts the text; closing the window in any other way (its close box,
// Escape) leaves the method as it was. The text is taken with Text(), trailing
// spaces removed as the editor settings say.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace vant {

class IUi;
class TCodeEditor;

class TfrmJSScript : public QDialog {
  Q_OBJECT

 public:
  TfrmJSScript(IUi& ui, QWidget* owner);

  // Shows the description of the pre-batch script (no framing lines).
  void ShowPreScriptDescription();
  // Shows the description of the per-item script with its framing lines.
  void ShowScriptDescription(const QString& scriptBegin, const QString& scriptEnd);

  void SetText(const QString& text);
  QString Text() const;
  TCodeEditor* Editor() const { return Editor_; }

 protected:
  void done(int result) override;

 private:
  QWidget* pnlTop_ = nullptr;
  QLabel* lblDescriptionPreScript_ = nullptr;
  QLabel* lblDescriptionScript_ = nullptr;
  QLabel* lblScriptBegin_ = nullptr;
  TCodeEditor* Editor_ = nullptr;
  QLabel* lblScriptEnd_ = nullptr;
  QPushButton* btnClose_ = nullptr;
};

}  // namespace vant
