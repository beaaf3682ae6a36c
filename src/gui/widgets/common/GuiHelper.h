// GuiHelper: TAppGuiHelper, the helpers every window of the desktop program shares.
//
// Class-level operations only, no state of its own: the colour values of the current
// scheme, the set-up of code editors, saving and restoring each window's size and
// place under its objectName in "windowsizes", the OK/Cancel row, online help (F1
// and help buttons), the batch-mode and apply-to selectors, and the CSV export of the
// item grid. The rules that need no widget (placement, CSV text, editor settings,
// removing erroneous items) live in gui/core and are only applied here.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "gui/core/CsvWriter.h"
#include "gui/core/GuiHelperLogic.h"
#include "gui/core/Theme.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vant {

class IUi;
class TBatchList;
class TColumnList;

// Implemented by a code editor that has more to set up than QPlainTextEdit knows
// (behaviour options, gutter, syntax highlighting); TAppGuiHelper hands it the values.
class IConfigurableEditor {
 public:
  virtual ~IConfigurableEditor() = default;
  virtual void ApplyEditorOptions(const TEditorOptions& options) = 0;
  virtual void ApplySyntaxColours(const TSyntaxColours& colours) = 0;
};

// Shows the wait cursor while it lives, restoring the cursor on every way out: for
// work that blocks the window (an exiftool run, a reversal).
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A row of a report list whose texts may be cut (paths, why an item failed): each cell
// carries its whole text as its tooltip. The list should cut at the end
// (Qt::ElideRight), so what shows is the start of the text, never a part of it.
QTreeWidgetItem* AddWholeTextRow(QTreeWidget* list, const QStringList& texts);

// A caption with a mnemonic ("&Add") as rich text with that letter underlined, for a
// label whose letter a shortcut of its window serves.
QString MnemonicRichText(const QString& caption);

// A label's text in `colour` (its palette's WindowText).
void SetLabelColour(QLabel* label, const QColor& colour);

class TAppGuiHelper {
 public:
  TAppGuiHelper() = delete;

  // `value` pixels at `basePpi` in the program's logical pixels (Qt already scales
  // logical pixels to the monitor).
  static int ScaleToMonitor(int value, int basePpi);

  // Sets the process-wide dark flag and colours (ThemeColours()) from the start-up
  // colour mode and the application's palette.
  static void ApplyThemeColours();

  // Font, tab width and wrapping from the configuration, then the colours.
  static void SetupEditor(QPlainTextEdit* editor);
  // Background and text as a line edit has them in the current scheme; the syntax
  // colours of the scheme for an editor that highlights.
  static void ApplyEditorColours(QPlainTextEdit* editor);

  // The window's size and place under its objectName. Restore before the window is
  // first shown; save when it closes.
  static void SaveWindowSize(QWidget* form);
  static void RestoreWindowSize(QWidget* form);

  // A row that right-aligns OK and Cancel (Cancel rightmost) 10 pixels apart; the
  // caller adds it at the bottom of its layout. `cancel` may be null.
  static QHBoxLayout* ArrangeOKCancel(QPushButton* ok, QPushButton* cancel);
  static QHBoxLayout* PlaceButtonRight(QPushButton* button);

  // Help keywords are kept on widgets; ShowHelp walks up from a control to the form
  // for the first one.
  static void SetHelpKeyword(QWidget* widget, const std::string& keyword);
  static std::string HelpKeyword(const QWidget* widget);
  static void OpenHelpPage(IUi& ui, const std::string& keyword);
  // Nothing without a control; otherwise opens the page of the first non-empty
  // keyword from `control` up to `form`, else `form`'s own.
  static void ShowHelp(IUi& ui, QWidget* form, QWidget* control);
  // F1 anywhere in `form` shows the help of the focused control.
  static void InstallHelpKey(IUi& ui, QWidget* form);

  // Fills the batch-mode selector (Copy only in file mode), keeping the selected
  // mode when it is still offered, else Rename. Each entry's data is its mode.
  static void FillBatchModeCombo(QComboBox* combo, bool filesMode);
  // Adds Name, Extension, Name and extension to an empty selector and selects Name.
  static void FillApplyToCombo(QComboBox* combo);

  // Asks for a file, then for the CSV options (`askOptions`, the CSV settings
  // dialog), then writes the list. Returns whether a file was written; write errors
  // propagate.
  using TAskCsvOptions = std::function<std::optional<TCsvOptions>(QWidget* owner)>;
  static bool SaveListToCSV(IUi& ui, QWidget* owner, const TColumnList& columns,
                            const TBatchList& items, const TAskCsvOptions& askOptions);
};

}  // namespace vant
