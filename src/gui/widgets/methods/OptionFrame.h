// OptionFrame: TMethodOptionFrame, what every option frame of a renaming method
// shares, and TOptionBinding, the row of a frame's binding table.
//
// A frame shows its method's options in plain controls. Which control edits which
// option is one small table per frame: the control's objectName and the option's
// key in the method's own option table (core/methods/MethodOptions.h), so no frame
// hand-copies values in two directions. The control's kind and the option's type
// decide the copying:
//   line edit + text option     the text, verbatim (tags and all)
//   line edit + number option   decimal text; text that is not a whole number
//                               leaves the option as it was
//   check box + true/false      the checked state
//   check box + set of bits     bit `Value` of the set
//   drop-down + number/choice   item index + `Value` (the option of the first
//                               entry); no selection leaves the option as it was;
//                               a value below the first entry shows the first
//                               entry, one beyond the last shows no selection
//   radio button + choice       checked when the option is `Value`; of the
//                               buttons of one key the first checked one decides
//
// SetMethod fills the controls with Updating set, so binding a frame announces no
// change; afterwards every change of a bound control copies all controls back,
// applies the frame's visibility rules and emits Changed once. The condition button
// "{if}" and the insert-tag buttons are made here too.
#pragma once

#include <QString>

#include <span>
#include <string_view>
#include <vector>

#include "gui/widgets/methods/MethodFrame.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vant {

class IUi;
struct TMethodOption;

struct TOptionBinding {
  const char* Control;   // objectName of the control inside the frame
  std::string_view Key;  // the option's key
  int Value = 0;         // see the table above
};

class TMethodOptionFrame : public TMethodFrame {
  Q_OBJECT

 public:
  // Fills every bound control from `method` (borrowed; null unbinds), shows the
  // condition state on "{if}" and applies the rules; emits nothing.
  void SetMethod(TBatchMethod* method) final;
  // A bound control changed: nothing while Updating or without a method; otherwise
  // every control is copied into its option, the rules are applied and Changed is
  // emitted.
  void ControlChanged();
  bool Updating() const { return updating_; }

 protected:
  // `name` is the frame's objectName; `bindings` must outlive the frame (a static
  // table). The derived constructor builds the controls the table names.
  TMethodOptionFrame(IUi& ui, QWidget* parent, const char* name, std::span<const TOptionBinding> bindings);

  // The frame's own enabled and visibility rules, from its controls.
  virtual void ApplyRules() {}
  // Options the table cannot bind (lists, grids): shown after the table's controls
  // while Updating, stored after them on every change. REQUIRES: a method.
  virtual void ShowOtherOptions() {}
  virtual void StoreOtherOptions() {}

  // --- Building blocks. Grids have three columns: label, control, insert-tag button.
  QVBoxLayout* Root() const { return root_; }
  // A new grid in the frame's column, or filling `panel`.
  QGridLayout* NewGrid(QWidget* panel = nullptr);
  // A new panel named `name` holding a grid, added to the frame's column.
  QWidget* NewPanel(const char* name, QGridLayout** grid);
  // `label` and `control` as the next row of `grid`; returns the label.
  QLabel* AddRow(QGridLayout* grid, const QString& label, QWidget* control, const char* labelName = nullptr);
  // A line edit row, with an insert-tag button named `tagButton` when given.
  QLineEdit* AddEdit(QGridLayout* grid, const QString& label, QLineEdit* edit, const char* tagButton = nullptr,
                     bool numericTags = false);
  // A drop-down row whose entries are the resource texts `texts`, in order.
  QComboBox* AddCombo(QGridLayout* grid, const QString& label, const char* name,
                      std::initializer_list<const char*> texts);
  // A check box in the control column of the next row.
  QCheckBox* AddCheck(QGridLayout* grid, const QString& text, const char* name);
  // The last row: "Apply to:" with `cbApplyTo` (unless `applyTo` is false) and the
  // condition button `btnCondition` (unless `condition` is false).
  void AddApplyToRow(bool applyTo = true, bool condition = true);

  IUi& ui_;

 private:
  struct TBound {
    QWidget* Control;
    const TOptionBinding* Row;
  };

  // Finds the table's controls and connects their change signals (once).
  void Bind();
  void ShowOption(const TBound& bound);
  // Whether the option was written (radio buttons write only when checked).
  bool StoreOption(const TBound& bound);
  void ConditionClicked();
  void InsertTag(QLineEdit* edit, bool numeric);
  // The label column as wide as the widest label of any grid.
  void AlignLabels();

  std::span<const TOptionBinding> bindings_;
  std::vector<TBound> bound_;
  std::vector<QGridLayout*> grids_;
  QVBoxLayout* root_ = nullptr;
  QToolButton* btnCondition_ = nullptr;
  bool bound_once_ = false;
  bool updating_ = false;
};

}  // namespace vant
