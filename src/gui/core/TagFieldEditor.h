// TagFieldEditor: the rules of the position and pattern editor (TInsertTagWnd,
// gui/widgets) that need no widget.
//
// The editor fills one text field of a method (a position, a count, a search text, a
// pattern) with either a plain number or a pattern of text and tags. Which of the two
// a field's current text opens as, and the status line that checks a pattern as it
// is typed, are decided here so tests can check them without a dialog.
#pragma once

#include <string>
#include <string_view>

namespace vant {

// The numeric choice covers the range of its step control; anything else opens as a
// pattern, verbatim.
constexpr int kNumericValueMin = 1;
constexpr int kNumericValueMax = 999;

struct TFieldValue {
  bool Numeric = false;  // open with the numeric choice
  int Number = 1;        // its value when Numeric
  std::string Pattern;   // the text for the pattern edit when not Numeric
};

// How a field's text opens: with `allowNumeric`, a text that is an integer (whole
// text, optional sign, decimal digits) from 1 to 999 is the numeric value; every other
// text (0, negatives, 1000, tags) is the pattern unchanged.
TFieldValue ClassifyFieldValue(std::string_view value, bool allowNumeric);

// The status line for `pattern`: empty for an empty pattern and for a valid one; else
// "* " + the status text of the tag check's code, or, when the tags are valid and
// `useRegex` is set, " * " + the compile error of the pattern as a case-insensitive
// regular expression (RegexErrorText).
std::string PatternStatus(std::string_view pattern, bool useRegex);

// The engine's regular-expression message as the editor words it: a compile error
// "Regular expression error: <message> at offset <n>" reads "Error at <n>: <message>";
// other messages are kept.
std::string RegexErrorText(std::string_view engineMessage);

}  // namespace vant
