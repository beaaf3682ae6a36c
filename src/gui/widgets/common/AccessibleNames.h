// AccessibleNames: what a screen reader calls the program's controls.
//
// A field is called by its label. Qt names a control by its accessible name, else by a
// label whose buddy it is when that label is its sibling; a field inside a row of its
// own (an edit with step buttons, a text with a tag button) has no such sibling, so
// such fields are named from the label's text here. A drop-down list on Linux is
// named by Qt after its current value ("Rename", "Fail"), which says nothing about
// what it chooses: the program's own accessible form for lists is named by the label
// like any other field, and keeps the value as its value.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vant {

// Makes drop-down lists take their label's name. Called once, after the application
// object exists and before the first window is made.
void InstallAccessibleNames();

// `field` is named `caption` as a screen reader should say it: without the "&" of a
// mnemonic, without markup and without a closing colon.
void NameAfterCaption(QWidget* field, const QString& caption);

// `label` becomes the buddy of `field` (its Alt+letter moves there) and `field` takes
// the label's text as its name, wherever the two sit in the window.
void NameByLabel(QLabel* label, QWidget* field);

}  // namespace vant
