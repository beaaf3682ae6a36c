/*
 * Moves option values between a renaming method and the widgets a derived frame has built, driven
 * by that frame's binding table. The derived constructor lays out the controls with the grid and
 * row helpers; the first SetMethod then resolves the table's names to widgets and connects their
 * signals, so the controls must exist by that time. From there SetMethod pushes options into the
 * widgets under updating_, and a user's edit comes back through ControlChanged. Both directions
 * look the option up by key on each pass and work on a pointer into the current method, so
 * changing method_ is enough to redirect the whole frame.
 */
#include "gui/widgets/methods/OptionFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <variant>

#include "core/items/system/Lang.h"
#include "core/methods/BatchMethod.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/EditPopup.h"
#include "gui/widgets/methods/BatchMethodCondition.h"
#include "platform/Errors.h"

namespace vant {

namespace {

// Linear search by exact key. A key in a binding table that the method's class lacks throws here,
// the first time the frame is filled from such a method.
const TMethodOption& OptionOf(const TBatchMethod& method, std::string_view key) {
  for (const TMethodOption& option : method.Class().Options) {
    if (option.Key == key) return option;
  }
  throw EVantError("The method " + method.GetMethodName() + " has no option " + std::string(key));
}

// A number or choice option as an integer; nothing for other types.
std::optional<int> IntValue(const TOptionField& field) {
  // The field holds a pointer to the method's own member, hence the double dereference: one for
  // the variant's pointer, one for the number behind it.
  if (const auto* number = std::get_if<int32_t*>(&field)) return **number;
  if (const auto* choice = std::get_if<TEnumField>(&field)) return choice->Get(choice->Field);
  return std::nullopt;
}

// Writes through to the method. A text or true/false option matches neither branch and is left
// alone.
void SetIntValue(const TOptionField& field, int value) {
  if (const auto* number = std::get_if<int32_t*>(&field)) {
    **number = value;
  } else if (const auto* choice = std::get_if<TEnumField>(&field)) {
    // The choice's own enum type is hidden behind the Get and Set functions, which take the raw
    // field pointer and trade in plain int.
    choice->Set(choice->Field, value);
  }
}

// The whole text as a decimal 32-bit integer.
std::optional<int32_t> ParseInt(const QString& text) {
  // from_chars ignores the locale and accepts neither leading blanks nor a plus sign: "-3" gives
  // -3, while " 5" and "+5" give nothing.
  const std::string utf8 = ToUtf8(text);
  int32_t value = 0;
  const char* end = utf8.data() + utf8.size();
  const auto [ptr, ec] = std::from_chars(utf8.data(), end, value);
  // Requiring ptr to reach the end rejects a number with a tail, such as "12a". A value beyond 32
  // bits, such as 4294967296, sets ec and is rejected too, so no cut-off number gets into an
  // option.
  if (utf8.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// Stores the table without looking up its controls: the derived constructor, which creates them,
// has not run yet. Bind does the lookup later.
TMethodOptionFrame::TMethodOptionFrame(IUi& ui, QWidget* parent, const char* name,
                                       std::span<const TOptionBinding> bindings)
    : TMethodFrame(parent), ui_(ui), bindings_(bindings) {
  setObjectName(QLatin1String(name));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(10, 8, 10, 10);
  root_->setSpacing(6);
}

QGridLayout* TMethodOptionFrame::NewGrid(QWidget* panel) {
  // A layout built with a panel is installed on that panel at once; one built without a parent
  // belongs to nobody until addLayout below hands it to the root column.
  auto* grid = panel != nullptr ? new QGridLayout(panel) : new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);
  if (panel != nullptr) {
    grid->setContentsMargins(0, 0, 0, 0);
  } else {
    root_->addLayout(grid);
  }
  // Remembered so that AlignLabels can give the label columns of all these grids one common width.
  grids_.push_back(grid);
  return grid;
}

QWidget* TMethodOptionFrame::NewPanel(const char* name, QGridLayout** grid) {
  QWidget* panel = Named(new QWidget(this), name);
  *grid = NewGrid(panel);
  root_->addWidget(panel);
  return panel;
}

// The caption takes the control's parent, so both hide together with the panel they sit in. The
// control therefore needs its final parent before this call.
QLabel* TMethodOptionFrame::AddRow(QGridLayout* grid, const QString& label, QWidget* control,
                                   const char* labelName) {
  const int row = grid->rowCount();
  QLabel* caption = new QLabel(label, control->parentWidget());
  if (labelName != nullptr) caption->setObjectName(QLatin1String(labelName));
  // The buddy link lets a mnemonic in the label move the focus to the control.
  caption->setBuddy(control);
  grid->addWidget(caption, row, 0);
  grid->addWidget(control, row, 1);
  return caption;
}

QLineEdit* TMethodOptionFrame::AddEdit(QGridLayout* grid, const QString& label, QLineEdit* edit,
                                       const char* tagButton, bool numericTags) {
  AddRow(grid, label, edit);
  if (tagButton != nullptr) {
    auto* button = Named(new QToolButton(edit->parentWidget()), tagButton);
    button->setIcon(TagIcon());
    button->setAutoRaise(true);
    // Tab passes it by (a stop beside every field would double the frame's stops); the
    // field's pop-up menu reaches it.
    button->setToolTip(tr("Insert tag (keyboard: Shift+F10 or the menu key in the field, then Insert Tag)"));
    button->setAccessibleName(tr("Insert tag"));
    button->setFocusPolicy(Qt::NoFocus);
    // The field carries a pointer to its button as a dynamic property, which is how the pop-up
    // menu finds it without knowing this frame.
    edit->setProperty(TEditPopup::kTagButtonProperty, QVariant::fromValue(static_cast<QObject*>(button)));
    // AddRow has just added a row, so rowCount() - 1 is the row of the edit and the button lands
    // beside it.
    grid->addWidget(button, grid->rowCount() - 1, 2);
    connect(button, &QToolButton::clicked, this,
            Guarded(ui_, [this, edit, numericTags] { InsertTag(edit, numericTags); }));
  }
  return edit;
}

QComboBox* TMethodOptionFrame::AddCombo(QGridLayout* grid, const QString& label, const char* name,
                                        std::initializer_list<const char*> texts) {
  // For a grid filling a panel this is the panel, so the control hides with it; for a grid in the
  // root column it is the frame itself.
  QWidget* parent = grid->parentWidget() != nullptr ? grid->parentWidget() : this;
  auto* combo = Named(new QComboBox(parent), name);
  for (const char* text : texts) combo->addItem(ToQString(TLang::Text(text)));
  AddRow(grid, label, combo);
  return combo;
}

QCheckBox* TMethodOptionFrame::AddCheck(QGridLayout* grid, const QString& text, const char* name) {
  QWidget* parent = grid->parentWidget() != nullptr ? grid->parentWidget() : this;
  auto* check = Named(new QCheckBox(text, parent), name);
  grid->addWidget(check, grid->rowCount(), 1);
  return check;
}

// Call it last in a derived constructor, since it appends to the bottom of the root column.
// Without `condition`, btnCondition_ stays null and SetMethod skips the refresh of the button.
void TMethodOptionFrame::AddApplyToRow(bool applyTo, bool condition) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  if (applyTo) {
    auto* combo = Named(new QComboBox(this), "cbApplyTo");
    TAppGuiHelper::FillApplyToCombo(combo);
    auto* label = new QLabel(tr("Apply to:"), this);
    label->setBuddy(combo);
    row->addWidget(label);
    row->addWidget(combo);
  }
  row->addStretch(1);
  if (condition) {
    btnCondition_ = Named(new QToolButton(this), "btnCondition");
    btnCondition_->setText(QStringLiteral("{if}"));
    btnCondition_->setCheckable(true);
    btnCondition_->setMinimumSize(23, 22);
    btnCondition_->setToolTip(tr("Condition"));
    connect(btnCondition_, &QToolButton::clicked, this, Guarded(ui_, [this] { ConditionClicked(); }));
    row->addWidget(btnCondition_);
  }
  root_->addSpacing(2);
  root_->addLayout(row);
}

void TMethodOptionFrame::Bind() {
  if (bound_once_) return;
  bound_once_ = true;
  for (const TOptionBinding& row : bindings_) {
    auto* control = findChild<QWidget*>(QLatin1String(row.Control));
    // A name in the table that no control carries is a programming error, reported on the first
    // SetMethod even when the method is null.
    if (control == nullptr) throw EVantError(std::string("Option frame without control ") + row.Control);
    bound_.push_back({control, &row});
    auto changed = Guarded(ui_, [this] { ControlChanged(); });
    // The casts also match subclasses, so a TUpDownEdit passed to AddEdit takes the line edit
    // path.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      connect(edit, &QLineEdit::textChanged, this, changed);
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      // Only the button turned on reports, so one click is one change.
      connect(radio, &QRadioButton::toggled, this, [changed](bool on) mutable {
        if (on) changed();
      });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      connect(check, &QCheckBox::toggled, this, changed);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      connect(combo, &QComboBox::currentIndexChanged, this, changed);
    }
  }
  // Done once, here, because by now the derived constructor has filled all its grids.
  AlignLabels();
}

void TMethodOptionFrame::AlignLabels() {
  int width = 0;
  for (QGridLayout* grid : grids_) {
    // Check box rows have nothing in column 0 and are passed over. With label hints of 60 and 92
    // pixels in two panels, both label columns become 92 wide. Labels in hidden panels count too,
    // so the columns do not shift when a panel appears.
    for (int row = 0; row < grid->rowCount(); ++row) {
      QLayoutItem* item = grid->itemAtPosition(row, 0);
      if (item != nullptr && qobject_cast<QLabel*>(item->widget()) != nullptr) {
        width = std::max(width, item->widget()->sizeHint().width());
      }
    }
  }
  for (QGridLayout* grid : grids_) grid->setColumnMinimumWidth(0, width);
}

// The base class switches method_ before the controls are filled, so ShowOption reads the new
// method. With null the controls keep their last contents, and ControlChanged ignores edits until
// another method is set. The rules are applied in either case, still with updating_ set.
void TMethodOptionFrame::SetMethod(TBatchMethod* method) {
  Bind();
  TMethodFrame::SetMethod(method);
  // Also when filling throws: the frame must not stay deaf to the user.
  struct TUpdating {
    bool& flag;
    explicit TUpdating(bool& f) : flag(f) { flag = true; }
    ~TUpdating() { flag = false; }
  } updating(updating_);
  if (method_ != nullptr) {
    for (const TBound& bound : bound_) ShowOption(bound);
    ShowOtherOptions();
  }
  if (btnCondition_ != nullptr) TfrmBatchMethodCondition::UpdateConditionButton(btnCondition_, method_);
  ApplyRules();
}

void TMethodOptionFrame::ShowOption(const TBound& bound) {
  const TOptionField field = OptionOf(*method_, bound.Row->Key).Field(*method_);
  const int value = bound.Row->Value;
  if (auto* edit = qobject_cast<QLineEdit*>(bound.Control)) {
    if (const auto* text = std::get_if<std::string*>(&field)) {
      edit->setText(ToQString(**text));
    } else if (const std::optional<int> number = IntValue(field)) {
      edit->setText(QString::number(*number));
    }
  } else if (auto* radio = qobject_cast<QRadioButton*>(bound.Control)) {
    // Only the matching button is set. The siblings exclude each other, so turning it on turns the
    // previous one off, and Qt ignores an attempt to uncheck the checked one. A field without an
    // integer value compares unequal and changes nothing.
    if (IntValue(field) == value) radio->setChecked(true);
  } else if (auto* check = qobject_cast<QCheckBox*>(bound.Control)) {
    if (const auto* flag = std::get_if<bool*>(&field)) {
      check->setChecked(**flag);
    } else if (const std::optional<int> bits = IntValue(field)) {
      // A set of 5 checks the box whose Value is 4 and clears the one whose Value is 2.
      check->setChecked((*bits & value) != 0);
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(bound.Control)) {
    // With Value 1 and nine entries, option 3 selects index 2, option 0 gives -1 and is raised to
    // 0, and option 12 gives 11, past the end, so the selection is cleared.
    const int index = std::max(IntValue(field).value_or(value) - value, 0);
    combo->setCurrentIndex(index < combo->count() ? index : -1);
  }
}

bool TMethodOptionFrame::StoreOption(const TBound& bound) {
  const TOptionField field = OptionOf(*method_, bound.Row->Key).Field(*method_);
  const int value = bound.Row->Value;
  if (auto* edit = qobject_cast<QLineEdit*>(bound.Control)) {
    if (const auto* text = std::get_if<std::string*>(&field)) {
      **text = ToUtf8(edit->text());
    } else if (const std::optional<int32_t> number = ParseInt(edit->text())) {
      SetIntValue(field, *number);
    }
  } else if (auto* radio = qobject_cast<QRadioButton*>(bound.Control)) {
    if (!radio->isChecked()) return false;
    SetIntValue(field, value);
  } else if (auto* check = qobject_cast<QCheckBox*>(bound.Control)) {
    if (const auto* flag = std::get_if<bool*>(&field)) {
      **flag = check->isChecked();
    } else if (const std::optional<int> bits = IntValue(field)) {
      // Changes one bit and keeps the others: 5 with Value 4 unchecked becomes 1, and checked
      // again becomes 5. Several boxes can therefore share one key.
      SetIntValue(field, check->isChecked() ? (*bits | value) : (*bits & ~value));
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(bound.Control)) {
    if (combo->currentIndex() >= 0) SetIntValue(field, combo->currentIndex() + value);
  }
  return true;
}

void TMethodOptionFrame::ControlChanged() {
  if (updating_ || method_ == nullptr) return;
  // A key enters this list once one of its checked buttons has been stored; later buttons of the
  // same key are then skipped.
  std::vector<std::string_view> radioKeysDone;
  for (const TBound& bound : bound_) {
    if (qobject_cast<QRadioButton*>(bound.Control) != nullptr) {
      const std::string_view key = bound.Row->Key;
      if (std::find(radioKeysDone.begin(), radioKeysDone.end(), key) != radioKeysDone.end()) continue;
      if (StoreOption(bound)) radioKeysDone.push_back(key);
    } else {
      StoreOption(bound);
    }
  }
  StoreOtherOptions();
  // The options are already stored when the rules run and Changed goes out, so listeners read the
  // new values. updating_ is false here: an ApplyRules that altered a bound control would re-enter
  // this method.
  ApplyRules();
  emit Changed();
}

void TMethodOptionFrame::ConditionClicked() {
  if (method_ != nullptr && TfrmBatchMethodCondition::Execute(ui_, *method_, this)) emit Changed();
  // The click has already toggled the checkable button, so its look is set again from the method
  // whatever Execute returned.
  TfrmBatchMethodCondition::UpdateConditionButton(btnCondition_, method_);
}

void TMethodOptionFrame::InsertTag(QLineEdit* edit, bool numeric) {
  TInsertTagWnd editor(ui_, window());
  // The frame's regular expression box is found by name and handed over; a frame without one
  // passes null. Text that lands in `edit` is stored through textChanged like typed text.
  editor.Execute(edit, numeric, findChild<QCheckBox*>(QStringLiteral("chkRegularExpressions")));
}

}  // namespace vant
