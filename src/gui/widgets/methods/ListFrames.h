// ListFrames: the option frames that edit more than single values: List (the new
// names line by line, loaded from or saved to a text file, or filled from the items),
// List replace (pairs of search and replacement texts in a two-column grid) and New
// name (one tag pattern with the tag palette under it and the saved patterns behind
// "...").
//
// The grid is the only copy of its pairs while the user types: the method gets them
// 300 ms after the last change, or at once when Flush is called (before every
// preview, run and save), so nothing typed is lost to the timer.
#pragma once

#include <QTableWidget>

#include <string>
#include <string_view>
#include <vector>

#include "gui/widgets/methods/OptionFrame.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QTimer;

namespace vant {

class TCodeEditor;
class TInsertTag;

// The filter of the text-list file dialogs: "Text list (*.txt);;All (*)".
std::string GetTextListFilter();
// The lines of a text list read from a file's bytes: a byte-order mark and carriage
// returns dropped, a line holding a folder part ("/" or "\", lists made on Windows
// too) reduced to its last part; no line for the final line break.
std::vector<std::string> ReadTextListLines(std::string_view bytes);

class TMethodFrameList : public TMethodOptionFrame {
  Q_OBJECT

 public:
  TMethodFrameList(IUi& ui, QWidget* parent);

  TCodeEditor* NewNames() const { return NewNames_; }
  // "Load list": the chosen file's lines replace the editor's.
  void LoadClicked();
  // "Save list": the editor's lines to a chosen file, after asking when it exists.
  void SaveClicked();
  // "Populate list": after Yes, one line per item of the main window's list: a
  // file's name, extension (with its dot) or both as the apply-to list says; a
  // folder's whole name.
  void PopulateClicked();

 private:
  void ShowOtherOptions() override;
  void StoreOtherOptions() override;

  TCodeEditor* NewNames_ = nullptr;
};

// The grid of search and replacement texts. It always ends in one empty row to type
// into; Tab moves from cell to cell.
class TReplaceValuesGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit TReplaceValuesGrid(QWidget* parent);
  // Writes an open cell editor's text into its cell and closes the editor.
  void CommitEdit();
  // One empty row after the last row that holds text.
  void EnsureEmptyLastRow();
  // The column's texts from the first row to the last row that holds any text.
  std::vector<std::string> ColumnTexts(int column) const;
  // Rows with the pairs, then the empty row.
  void SetPairs(const std::vector<std::string>& replace, const std::vector<std::string>& with);
};

class TMethodFrameListReplace : public TMethodOptionFrame {
  Q_OBJECT

 public:
  TMethodFrameListReplace(IUi& ui, QWidget* parent);

  // Commits the open cell editor and hands a waiting change on at once.
  void Flush() override;
  void Detach() override;
  TReplaceValuesGrid* Grid() const { return edtReplaceValues_; }
  QTimer* ValuesTimer() const { return ValuesTimer_; }

  // "Add": one more row, scrolled into view.
  void AddRow();
  // "Remove row": the current row, unless it is the first.
  void RemoveCurrentRow();

 private:
  void ShowOtherOptions() override;
  void StoreOtherOptions() override;
  void CellsChanged();

  TReplaceValuesGrid* edtReplaceValues_ = nullptr;
  QMenu* pmReplaceValues_ = nullptr;
  QTimer* ValuesTimer_ = nullptr;
};

class TMethodFrameNewName : public TMethodOptionFrame {
  Q_OBJECT

 public:
  TMethodFrameNewName(IUi& ui, QWidget* parent);

  TInsertTag* TagPalette() const { return TagPalette_; }
  void UpdateTheme() override;

 private:
  void ShowOtherOptions() override;
  void StoreOtherOptions() override;
  void PatternsClicked();

  TInsertTag* TagPalette_ = nullptr;
  QLineEdit* edtNewName_ = nullptr;
};

}  // namespace vant
