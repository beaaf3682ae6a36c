// MethodFrameScript: TMethodFrameScript, the option frame of the Script method
// (objectName "MethodFrameScript", help keyword "method_script").
//
// The frame edits the per-item function's body in a JavaScript editor between the
// fixed lines "function(index, item) {" and "}", with the completion pop-up of
// TScriptCompleter. Unlike the other frames, typing does not reach the method: a
// half-typed script would fail every preview. The text is taken only by "Apply script"
// (or by closing one of the larger script windows with its button), which then
// announces the change so the preview runs once with the finished script. The
// apply-to list reaches the method at once. The frame has no condition button: the
// Script method gives every item to the script.
#pragma once

#include "gui/widgets/methods/MethodFrame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vant {

class IUi;
class TBatchMethodScript;
class TCodeEditor;
class TScriptCompleter;

class TMethodFrameScript : public TMethodFrame {
  Q_OBJECT

 public:
  // `ui` must outlive the frame.
  TMethodFrameScript(IUi& ui, QWidget* parent);

  void SetMethod(TBatchMethod* method) override;
  void UpdateTheme() override;

  // The handlers of the three buttons, public so tests drive them without a click.
  void ApplyScript();
  void EditPreScript();
  void EditInWindow();

  TCodeEditor* Editor() const { return Editor_; }
  TScriptCompleter* Completion() const { return SynCompletion1_; }

 private:
  TBatchMethodScript* ScriptMethod() const;
  void ControlChanged();
  void StyleEditor();

  IUi& ui_;
  bool updating_ = false;
  QPushButton* btnPreScript_ = nullptr;
  QPushButton* btnWindow_ = nullptr;
  QPushButton* btnApply_ = nullptr;
  QLabel* lblScriptTop_ = nullptr;
  TCodeEditor* Editor_ = nullptr;
  QLabel* lblScriptBottom_ = nullptr;
  QComboBox* cbApplyTo_ = nullptr;
  TScriptCompleter* SynCompletion1_ = nullptr;
};

}  // namespace vant
