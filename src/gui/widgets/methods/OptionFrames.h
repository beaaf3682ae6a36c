// OptionFrames: the option frames of the methods whose options are plain edits,
// check boxes and lists: Add, Remove, Move (position methods), Replace, Remove
// pattern, New case, Trim, Swap (text methods), Renumber and Timestamp.
//
// Each frame builds its controls, names them, lists in one table which control
// edits which option (TOptionBinding, see OptionFrame.h) and states its own
// enabled and visibility rules; everything else is the shared base. A control
// that a rule disables or hides keeps its value, and so does its option.
#pragma once

#include "gui/widgets/methods/OptionFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace vant {

// "Backwards" is disabled while "Use regular expressions" is checked.
class TMethodFrameAdd : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameAdd(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QCheckBox* chkRegularExpressions_;
  QCheckBox* chkBackwards_;
};

// "Backwards" is disabled while "Use regular expressions" is checked.
class TMethodFrameRemove : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameRemove(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QCheckBox* chkRegularExpressions_;
  QCheckBox* chkBackwards_;
};

// "Backwards" and "Move relative" are disabled while "Use regular expressions" is
// checked.
class TMethodFrameMove : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameMove(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QCheckBox* chkRegularExpressions_;
  QCheckBox* chkBackwards_;
  QCheckBox* chkRelative_;
};

// The hint on separating several patterns shows only without regular expressions.
class TMethodFrameReplace : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameReplace(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QCheckBox* chkRegularExpressions_;
  QLabel* lblDescription_;
};

// The hint on separating several patterns shows only without regular expressions.
class TMethodFrameRemovePattern : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameRemovePattern(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QCheckBox* chkRegularExpressions_;
  QLabel* lblDescription_;
};

// The pattern panel shows only for the location Pattern, the position panel only for
// the location Position.
class TMethodFrameNewCase : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameNewCase(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QComboBox* cbLocation_;
  QWidget* pnlPattern_;
  QWidget* pnlPosition_;
};

class TMethodFrameTrim : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameTrim(IUi& ui, QWidget* parent);
};

// The occurrence list starts at "1st": the option counts from 1.
class TMethodFrameSwap : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameSwap(IUi& ui, QWidget* parent);
};

// The absolute panel (new number, skip) shows for the change Absolute, the relative
// panel (difference, negative numbers) for Relative; the number length only for
// manual zero padding. Number fields keep the option when their text is not a whole
// number.
class TMethodFrameRenumber : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameRenumber(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QComboBox* cbChangeTo_;
  QComboBox* cbPadding_;
  QWidget* pnlAbsoluteNumber_;
  QWidget* pnlRelativeNumber_;
  QLabel* lblLength_;
  QWidget* edtLength_;
};

// No apply-to list and no condition: the method changes file times of every item.
// The date and time fields show for the absolute and relative changes, the pattern
// for the two name patterns. The fields take digits and a leading minus sign: a
// relative change subtracts with negative amounts.
class TMethodFrameTimestamp : public TMethodOptionFrame {
  Q_OBJECT
 public:
  TMethodFrameTimestamp(IUi& ui, QWidget* parent);

 private:
  void ApplyRules() override;
  QWidget* pnlDateTimeParts_;
  QWidget* pnlPattern_;
};

}  // namespace vant
