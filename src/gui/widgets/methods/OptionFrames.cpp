// The option frames of the methods whose options are plain edits, check boxes and
// lists (see OptionFrames.h): first the position methods, whose position and count
// fields take a number or a text with tags (up-down edits that keep any text, with
// insert-tag buttons that offer numbers); then the text methods; then Renumber and
// Timestamp, whose fields are whole numbers.
#include "gui/widgets/methods/OptionFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/methods/MethodNewCase.h"
#include "core/methods/MethodRenumber.h"
#include "core/methods/MethodTimestamp.h"
#include "gui/widgets/common/UpDownEdit.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// Each first name must equal an objectName given in the constructor below, or Bind throws. No row
// sets Value, so the index in cbApplyTo is itself the option's number.
constexpr TOptionBinding kAddBindings[] = {
    {"edtAdd", "add"},
    {"edtIndex", "position"},
    {"chkRegularExpressions", "regularexpressions"},
    {"chkBackwards", "backwards"},
    {"cbApplyTo", "applyto"},
};

// The names `start` and `count` are keys of this method's own option table; the lookup is made per
// method class, so other methods may reuse a key with another meaning or type.
constexpr TOptionBinding kRemoveBindings[] = {
    {"edtStartingAt", "start"},
    {"edtRemoveCount", "count"},
    {"chkRegularExpressions", "regularexpressions"},
    {"chkBackwards", "backwards"},
    {"cbApplyTo", "applyto"},
};

// The three edits are independent rows. Since the keys all differ, the order of the rows has no
// effect on what is stored.
constexpr TOptionBinding kMoveBindings[] = {
    {"edtMoveFrom", "movefrom"},
    {"edtMoveCount", "movecount"},
    {"edtMoveTo", "moveto"},
    {"chkRelative", "relative"},
    {"chkBackwards", "backwards"},
    {"chkRegularExpressions", "regularexpressions"},
    {"cbApplyTo", "applyto"},
};

}  // namespace

// Creates the controls in the order they appear, which is also Qt's default tab order. Each name
// given here is the link to kAddBindings, so renaming a control means changing both places. The
// two check boxes are kept in members because ApplyRules reads or changes them; the edits are
// reached through the table alone.
TMethodFrameAdd::TMethodFrameAdd(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameAdd", kAddBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Add:"), Named(new QLineEdit(this), "edtAdd"), "btnInsertTagAdd", true);
  // The `true` at the end is numericTags, which the tag button passes on to the tag window.
  AddEdit(grid, tr("At index:"), Named(new TUpDownEdit(0, 999, this), "edtIndex"), "btnInsertTagStartingIndex", true);
  chkRegularExpressions_ = AddCheck(grid, tr("Use regular expressions"), "chkRegularExpressions");
  chkBackwards_ = AddCheck(grid, tr("Backwards"), "chkBackwards");
  AddApplyToRow();
}

// Disabling the box leaves its check mark alone, and ControlChanged copies disabled controls as
// well. The "backwards" option therefore keeps its value while regular expressions are on and
// shows it again when they are turned off.
void TMethodFrameAdd::ApplyRules() { chkBackwards_->setEnabled(!chkRegularExpressions_->isChecked()); }

// Same layout as the Add frame, with both edits taking numeric tags. AddApplyToRow comes last so
// that its row ends up at the bottom.
TMethodFrameRemove::TMethodFrameRemove(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameRemove", kRemoveBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Starting at:"), Named(new TUpDownEdit(0, 100, this), "edtStartingAt"), "btnInsertTagStartingAt",
          true);
  AddEdit(grid, tr("Remove count:"), Named(new TUpDownEdit(0, 100, this), "edtRemoveCount"),
          "btnInsertTagRemoveCount", true);
  chkRegularExpressions_ = AddCheck(grid, tr("Use regular expressions"), "chkRegularExpressions");
  chkBackwards_ = AddCheck(grid, tr("Backwards"), "chkBackwards");
  AddApplyToRow();
}

// Grey state only: the stored "backwards" value does not change when regular expressions are
// turned on.
void TMethodFrameRemove::ApplyRules() { chkBackwards_->setEnabled(!chkRegularExpressions_->isChecked()); }

// All three edits offer numeric tags. The three check boxes are all kept, since the rules read one
// of them and switch the other two.
TMethodFrameMove::TMethodFrameMove(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameMove", kMoveBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Move from:"), Named(new TUpDownEdit(0, 100, this), "edtMoveFrom"), "btnInsertTagMoveFrom", true);
  AddEdit(grid, tr("Move count:"), Named(new TUpDownEdit(0, 100, this), "edtMoveCount"), "btnInsertTagMoveCount",
          true);
  AddEdit(grid, tr("Move to:"), Named(new TUpDownEdit(0, 100, this), "edtMoveTo"), "btnInsertTagMoveTo", true);
  chkRelative_ = AddCheck(grid, tr("Move relative"), "chkRelative");
  chkBackwards_ = AddCheck(grid, tr("Backwards"), "chkBackwards");
  chkRegularExpressions_ = AddCheck(grid, tr("Use regular expressions"), "chkRegularExpressions");
  AddApplyToRow();
}

// Regular expressions rule out both the direction and the relative target, so the two boxes are
// enabled and disabled together. Their check marks and options are kept meanwhile.
void TMethodFrameMove::ApplyRules() {
  const bool plain = !chkRegularExpressions_->isChecked();
  chkBackwards_->setEnabled(plain);
  chkRelative_->setEnabled(plain);
}

namespace {

// The Value of "occurrence" must fit the first entry of the drop-down. That list starts with
// "txtall", so option 3 selects index 3, "nth3"; the Swap frame has no such entry and uses 1
// instead.
constexpr TOptionBinding kReplaceBindings[] = {
    {"edtReplace", "replace"},
    {"edtReplaceWith", "replacewith"},
    {"cbOccurrence", "occurrence", 0},  // "All" is 0, "1st" 1
    {"chkCaseSensitive", "casesensitive"},
    {"chkRegularExpressions", "regularexpressions"},
    {"cbApplyTo", "applyto"},
};

// The same keys as in the Replace table, less the replacement text and the occurrence.
constexpr TOptionBinding kRemovePatternBindings[] = {
    {"edtPattern", "pattern"},
    {"chkCaseSensitive", "casesensitive"},
    {"chkRegularExpressions", "regularexpressions"},
    {"cbApplyTo", "applyto"},
};

// Holds the rows of both optional panels. Controls in a hidden panel are found, filled and stored
// like visible ones, so a pattern survives a visit to another location.
constexpr TOptionBinding kNewCaseBindings[] = {
    {"cbNewCase", "newcasetype"},
    {"cbLocation", "newcaselocation"},
    {"edtPattern", "pattern"},
    {"chkRegularExpressions", "regularexpressions"},
    {"edtPosition", "posstart"},
    {"edtCount", "poscount"},
    {"cbApplyTo", "applyto"},
};

// The index of cbLocation is stored as "location" unchanged, so the order of the entries in the
// constructor fixes their meaning.
constexpr TOptionBinding kTrimBindings[] = {
    {"edtTrim", "characters"},
    {"cbLocation", "location"},
    {"chkCaseSensitive", "casesensitive"},
    {"chkInverseMatch", "inversematch"},
    {"cbApplyTo", "applyto"},
};

// The list has nine entries, "nth1" to "nth9", so the indexes 0 to 8 are stored as 1 to 9. Without
// the 1 each choice would be stored one too low.
constexpr TOptionBinding kSwapBindings[] = {
    {"edtSwap", "separator"},
    {"cbOccurrence", "occurrence", 1},  // "1st" is 1
    {"cbApplyTo", "applyto"},
};

// The hint under a search text that may hold several patterns.
QLabel* NewDescription(const QString& text, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), "lblDescription");
  // Wrapping lets the frame become narrower than the whole sentence.
  label->setWordWrap(true);
  QPalette palette = label->palette();
  // setColor without a colour group sets all groups, so the label looks greyed while it stays
  // enabled. The colour is read once, when the label is made.
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
  label->setPalette(palette);
  return label;
}

}  // namespace

// The description goes into the root column below the grid instead of into a grid cell, so it
// spans the full width and does not count towards the label column.
TMethodFrameReplace::TMethodFrameReplace(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameReplace", kReplaceBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Replace:"), Named(new QLineEdit(this), "edtReplace"), "btnInsertTagReplace");
  AddEdit(grid, tr("Replace with:"), Named(new QLineEdit(this), "edtReplaceWith"), "btnInsertTagReplaceWith");
  // The order is part of the data: an entry's index is stored as the occurrence, so inserting or
  // moving an entry would change what saved values select.
  AddCombo(grid, tr("Occurrence:"), "cbOccurrence",
           {"txtall", "nth1", "nth2", "nth3", "nth4", "nth5", "nth6", "nth7", "nth8", "nth9"});
  AddCheck(grid, tr("Case sensitive"), "chkCaseSensitive");
  chkRegularExpressions_ = AddCheck(grid, tr("Use regular expressions"), "chkRegularExpressions");
  lblDescription_ =
      NewDescription(tr("To replace more than one pattern use \\ or / to separate the different patterns."), this);
  Root()->addWidget(lblDescription_);
  AddApplyToRow();
}

// The hint about separators is shown for plain text searches and hidden for regular expressions.
// Hiding it also gives up its space, so the last row moves up.
void TMethodFrameReplace::ApplyRules() { lblDescription_->setVisible(!chkRegularExpressions_->isChecked()); }

// Built like the Replace frame, without the replacement edit and the occurrence list. The case box
// needs no member, since no rule touches it.
TMethodFrameRemovePattern::TMethodFrameRemovePattern(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameRemovePattern", kRemovePatternBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Pattern:"), Named(new QLineEdit(this), "edtPattern"), "btnInsertTagPattern");
  AddCheck(grid, tr("Case sensitive"), "chkCaseSensitive");
  chkRegularExpressions_ = AddCheck(grid, tr("Use regular expressions"), "chkRegularExpressions");
  lblDescription_ =
      NewDescription(tr("To remove more than one pattern use \\ or / to separate the different patterns."), this);
  Root()->addWidget(lblDescription_);
  AddApplyToRow();
}

// Runs on each SetMethod too, so the hint is right as soon as the frame is bound.
void TMethodFrameRemovePattern::ApplyRules() { lblDescription_->setVisible(!chkRegularExpressions_->isChecked()); }

// The controls of the two locations that need more input sit in panels of their own, so one call
// shows or hides a whole group. Their edits are created with the panel as parent; AddEdit takes
// that parent for the caption and the tag button, and AddCheck takes the panel from the grid.
TMethodFrameNewCase::TMethodFrameNewCase(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameNewCase", kNewCaseBindings) {
  QGridLayout* grid = NewGrid();
  AddCombo(grid, tr("New case:"), "cbNewCase", {"txtlowercase", "txtuppercase", "txtinvertedcase"});
  // These entries must stand in the order of TNewCaseLocation: the index is stored as the option
  // and compared with the enum in ApplyRules.
  cbLocation_ = AddCombo(grid, tr("Location:"), "cbLocation",
                         {"txtall", "txtfirstletter", "txtfirstlettereveryword", "txtpattern", "txtposition"});
  QGridLayout* pattern = nullptr;
  pnlPattern_ = NewPanel("pnlPattern", &pattern);
  AddEdit(pattern, tr("Pattern:"), Named(new QLineEdit(pnlPattern_), "edtPattern"), "btnInsertTag");
  AddCheck(pattern, tr("Use regular expressions"), "chkRegularExpressions");
  QGridLayout* position = nullptr;
  pnlPosition_ = NewPanel("pnlPosition", &position);
  // No tag button name is passed, so the third column stays empty in this panel.
  AddEdit(position, tr("Position:"), Named(new TUpDownEdit(0, 999, pnlPosition_), "edtPosition"));
  AddEdit(position, tr("Count:"), Named(new TUpDownEdit(0, 999, pnlPosition_), "edtCount"));
  // Both start hidden; the first SetMethod applies the rules and shows the one that fits.
  pnlPattern_->hide();
  pnlPosition_->hide();
  AddApplyToRow();
}

// The two tests exclude each other, so at most one panel is visible, and a location that needs
// neither hides both. It goes by the drop-down instead of the method, so it works without a method
// as well.
void TMethodFrameNewCase::ApplyRules() {
  const int location = cbLocation_->currentIndex();
  pnlPattern_->setVisible(location == static_cast<int>(TNewCaseLocation::Pattern));
  pnlPosition_->setVisible(location == static_cast<int>(TNewCaseLocation::Position));
}

// No control affects another here, so nothing is kept in a member and the binding table does all
// the work.
TMethodFrameTrim::TMethodFrameTrim(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameTrim", kTrimBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Trim characters:"), Named(new QLineEdit(this), "edtTrim"));
  // The index is stored directly: "txtstartandend" is 0 and "txtall" is 3.
  AddCombo(grid, tr("Location:"), "cbLocation", {"txtstartandend", "txtstart", "txtend", "txtall"});
  AddCheck(grid, tr("Case sensitive"), "chkCaseSensitive");
  AddCheck(grid, tr("Inverse match"), "chkInverseMatch");
  AddApplyToRow();
}

// The separator is a plain edit without a tag button.
TMethodFrameSwap::TMethodFrameSwap(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameSwap", kSwapBindings) {
  QGridLayout* grid = NewGrid();
  AddEdit(grid, tr("Separator:"), Named(new QLineEdit(this), "edtSwap"));
  // Starts at "nth1", which is why the binding row carries Value 1: choosing the third entry,
  // index 2, stores 3.
  AddCombo(grid, tr("Occurrence:"), "cbOccurrence",
           {"nth1", "nth2", "nth3", "nth4", "nth5", "nth6", "nth7", "nth8", "nth9"});
  AddApplyToRow();
}

namespace {

// The number edits are parsed on each change, and text that does not parse leaves the last good
// value. Deleting "12" one character at a time stores 1 at the first step and then keeps 1 while
// the field is empty.
constexpr TOptionBinding kRenumberBindings[] = {
    {"edtNumberPosition", "numberposition"},
    {"cbChangeTo", "change"},
    {"edtNewNumber", "newnumber"},
    {"edtSkip", "skip"},
    {"edtNumberDifference", "numberdifference"},
    {"chkNegative", "negativenumbers"},
    {"cbPadding", "zeropad"},
    {"edtLength", "numberlength"},
    {"cbApplyTo", "applyto"},
};

// The table's Value is an int and a scoped enum does not convert by itself. Being constexpr, the
// function can be used in the constant table below.
constexpr int Change(TTimestampChange change) { return static_cast<int>(change); }

// The set-to buttons in the order they are tested when copying back.
constexpr TOptionBinding kTimestampBindings[] = {
    {"chkApplyToCreated", "applyto", kTimestampCreated},
    {"chkApplyToModified", "applyto", kTimestampModified},
    {"chkApplyToAccessed", "applyto", kTimestampAccessed},
    {"rbCreatedDateTime", "change", Change(TTimestampChange::Created)},
    {"rbModifiedDateTime", "change", Change(TTimestampChange::Modified)},
    {"rbAccessedDateTime", "change", Change(TTimestampChange::Accessed)},
    {"rbImageDateTime", "change", Change(TTimestampChange::Image)},
    {"rbAbsoluteDateTime", "change", Change(TTimestampChange::Absolute)},
    {"rbRelativeDateTime", "change", Change(TTimestampChange::Relative)},
    {"rbFilenamePattern", "change", Change(TTimestampChange::FileNamePattern)},
    {"rbParentFolderPattern", "change", Change(TTimestampChange::DirNamePattern)},
    {"edtDay", "day"},
    {"edtMonth", "month"},
    {"edtYear", "year"},
    {"edtHour", "hour"},
    {"edtMin", "minute"},
    {"edtSec", "second"},
    {"edtPattern", "pattern"},
};

// A plain line edit with no validator of its own: letters can be typed, but StoreOption does not
// let them reach a number option. The caller may add a validator, as the Timestamp frame does.
QLineEdit* NumberEdit(const char* name, QWidget* parent) { return Named(new QLineEdit(parent), name); }

}  // namespace

// Four panels, each with its own grid; AlignLabels later gives them one label width, so they read
// as a single form whichever are visible. The absolute and relative panels are not hidden here,
// because the first SetMethod applies the rules before the frame is used.
TMethodFrameRenumber::TMethodFrameRenumber(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameRenumber", kRenumberBindings) {
  QGridLayout* number = nullptr;
  NewPanel("pnlNumber", &number);
  // The panel is not kept, so it is reached through its grid: a layout installed on a widget
  // returns that widget as its parent.
  AddEdit(number, tr("Number position:"), NumberEdit("edtNumberPosition", number->parentWidget()));
  // The entries must follow the order of TRenumberChange, since ApplyRules compares the index with
  // that enum.
  cbChangeTo_ = AddCombo(number, tr("Change to:"), "cbChangeTo",
                         {"txtrenumberchangetypeabsolute", "txtrenumberchangetyperelative"});
  QGridLayout* absolute = nullptr;
  pnlAbsoluteNumber_ = NewPanel("pnlAbsoluteNumber", &absolute);
  AddEdit(absolute, tr("New number:"), NumberEdit("edtNewNumber", pnlAbsoluteNumber_));
  AddEdit(absolute, tr("Skip:"), NumberEdit("edtSkip", pnlAbsoluteNumber_));
  QGridLayout* relative = nullptr;
  pnlRelativeNumber_ = NewPanel("pnlRelativeNumber", &relative);
  AddEdit(relative, tr("Number difference:"), NumberEdit("edtNumberDifference", pnlRelativeNumber_));
  AddCheck(relative, tr("Handle negative numbers"), "chkNegative");
  QGridLayout* padding = nullptr;
  QWidget* pnlPadding = NewPanel("pnlPadding", &padding);
  cbPadding_ = AddCombo(padding, tr("Zero padding:"), "cbPadding",
                        {"txtzeropadtypeauto", "txtzeropadtypemanual", "txtzeropadtypeno"});
  // AddRow is used directly because it returns the caption, which has to be hidden together with
  // the edit; AddEdit returns the edit and would leave the caption out of reach.
  edtLength_ = NumberEdit("edtLength", pnlPadding);
  lblLength_ = AddRow(padding, tr("Number length:"), edtLength_, "lblLength");
  AddApplyToRow();
}

// One drop-down picks the panel for absolute or relative numbers, the other decides whether a
// length can be entered. The values behind the hidden fields stay in the method and are still
// copied on each change.
void TMethodFrameRenumber::ApplyRules() {
  const bool relative = cbChangeTo_->currentIndex() == static_cast<int>(TRenumberChange::Relative);
  pnlAbsoluteNumber_->setVisible(cbChangeTo_->currentIndex() == static_cast<int>(TRenumberChange::Absolute));
  pnlRelativeNumber_->setVisible(relative);
  const bool manual = cbPadding_->currentIndex() == static_cast<int>(TZeroPadType::Manual);
  // Caption and edit share a panel with the padding list, which must stay visible, so they are
  // hidden one by one instead of with the panel.
  lblLength_->setVisible(manual);
  edtLength_->setVisible(manual);
}

// Most of this frame is laid out by hand, since check boxes and radio buttons in plain columns do
// not fit the label and control grid. The names still tie every input to kTimestampBindings.
TMethodFrameTimestamp::TMethodFrameTimestamp(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameTimestamp", kTimestampBindings) {
  auto* applyTo = new QLabel(tr("Apply to:"), this);
  Root()->addWidget(applyTo);
  auto* checks = new QVBoxLayout;
  checks->setContentsMargins(12, 0, 0, 0);
  // The three boxes share the key "applyto", each with its own bit. When they are stored one after
  // another, each reads the set as the previous one left it, so all three states end up in it.
  checks->addWidget(Named(new QCheckBox(tr("Created date and time"), this), "chkApplyToCreated"));
  checks->addWidget(Named(new QCheckBox(tr("Modified date and time"), this), "chkApplyToModified"));
  checks->addWidget(Named(new QCheckBox(tr("Accessed date and time"), this), "chkApplyToAccessed"));
  Root()->addLayout(checks);

  Root()->addWidget(new QLabel(tr("Set to:"), this));
  // Radio buttons exclude each other among the children of one parent. This panel holds just the
  // eight set-to buttons, so exactly this group is exclusive.
  QWidget* setTo = Named(new QWidget(this), "pnlSetTo");
  auto* radios = new QVBoxLayout(setTo);
  radios->setContentsMargins(12, 0, 0, 0);
  const std::pair<const char*, QString> buttons[] = {
      {"rbCreatedDateTime", tr("Created date and time")},   {"rbModifiedDateTime", tr("Modified date and time")},
      {"rbAccessedDateTime", tr("Accessed date and time")}, {"rbImageDateTime", tr("Image date and time")},
      {"rbAbsoluteDateTime", tr("Absolute date and time")}, {"rbRelativeDateTime", tr("Relative date and time")},
      {"rbFilenamePattern", tr("Filename pattern")},        {"rbParentFolderPattern", tr("Parent folder pattern")},
  };
  // One column: two side by side are wider than the method panel at its narrowest,
  // which then scrolled sideways and hid its title bar's Delete button.
  for (const auto& [name, text] : buttons) radios->addWidget(Named(new QRadioButton(text, setTo), name));
  Root()->addWidget(setTo);

  pnlDateTimeParts_ = Named(new QWidget(this), "pnlDateTimeParts");
  // Made directly instead of with NewGrid, so AlignLabels does not know it. Its three short label
  // columns would otherwise have the first one stretched to the widest label of the frame.
  auto* parts = new QGridLayout(pnlDateTimeParts_);
  parts->setContentsMargins(0, 0, 0, 0);
  const std::pair<const char*, QString> fields[] = {
      {"edtDay", tr("Day:")},   {"edtMonth", tr("Month:")}, {"edtYear", tr("Year:")},
      {"edtHour", tr("Hour:")}, {"edtMin", tr("Min:")},     {"edtSec", tr("Sec:")},
  };
  // Whole numbers; a relative change subtracts with a minus sign.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), this);
  // Three fields to a row, each taking a label column and an edit column: i = 4, "edtMin", goes to
  // row 1 with its label in column 2 and its edit in column 3. At most nine digits always fit a
  // 32-bit number. The validator also accepts an empty field or a lone minus sign, but neither
  // parses, so the option then keeps its value.
  for (int i = 0; i < 6; ++i) {
    QLineEdit* edit = NumberEdit(fields[i].first, pnlDateTimeParts_);
    edit->setValidator(digits);
    auto* label = new QLabel(fields[i].second, pnlDateTimeParts_);
    label->setBuddy(edit);
    parts->addWidget(label, i / 3, (i % 3) * 2);
    parts->addWidget(edit, i / 3, (i % 3) * 2 + 1);
    // The edit columns 1, 3 and 5 share the spare width while the labels keep theirs. The second
    // row sets the same stretches again, which changes nothing.
    parts->setColumnStretch((i % 3) * 2 + 1, 1);
  }
  Root()->addWidget(pnlDateTimeParts_);

  QGridLayout* pattern = nullptr;
  pnlPattern_ = NewPanel("pnlPattern", &pattern);
  // One pattern edit serves both the filename and the parent folder choice, so switching between
  // them keeps the text.
  AddEdit(pattern, tr("Pattern:"), Named(new QLineEdit(pnlPattern_), "edtPattern"));
  pnlDateTimeParts_->hide();
  pnlPattern_->hide();
  // The check boxes above take the place of the apply-to list, and this frame has no condition
  // button, so the row adds just a little space at the bottom.
  AddApplyToRow(false, false);
}

// Looks the buttons up by the names given in the constructor, so those names must stay in step
// with the ones here. The date fields serve the absolute and the relative choice, the pattern
// field serves the two pattern choices, and the remaining four buttons need no further input, so
// both panels are then hidden.
void TMethodFrameTimestamp::ApplyRules() {
  auto checked = [this](const char* name) { return findChild<QRadioButton*>(QLatin1String(name))->isChecked(); };
  pnlDateTimeParts_->setVisible(checked("rbAbsoluteDateTime") || checked("rbRelativeDateTime"));
  pnlPattern_->setVisible(checked("rbFilenamePattern") || checked("rbParentFolderPattern"));
}

}  // namespace vant
