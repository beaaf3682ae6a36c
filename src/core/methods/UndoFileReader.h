// UndoFileReader: the quick reading of an undo file that is just as this program
// writes it.
//
// The undo dialog loads a run of 100,000 entries when the user chooses it: building
// the whole JSON document first costs several allocations per entry and about as much
// memory again as the entries themselves. This reader takes the entries straight from
// the parser's events instead. It reads only the plain shape (an object with text
// "undotype" and "batchmode", a "files" array of objects with non-blank text names and
// text "createdfolders"); anything else (a wrong type, a blank name, a repeated key,
// bad JSON) makes it give up, and the caller reads the file the careful way, which
// names the fault exactly as before.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vant {

class TUndoList;

// Fills `list` (expected empty) from `text` and returns true when the text has the
// plain shape above; returns false otherwise, leaving `list` in any state.
bool ReadPlainUndoText(std::string_view text, TUndoList& list);

// What the list of runs shows of a run, without its entries.
struct TUndoFileSummary {
  size_t Count = 0;                       // the entries of "files"
  std::optional<std::string> BatchMode;   // "batchmode", when given
  std::optional<std::string> DateTime;    // "datetime", when given
};

// Fills `summary` from `text` and returns true when the text is an object whose
// "files" is an array and whose "batchmode" and "datetime", where given, are texts,
// each of the three at most once. Anything else returns false, and the caller reads
// the file the careful way. Listing the undo folder goes through here: a document of
// a run of 100,000 entries costs more than the whole rest of opening the dialog.
bool ReadUndoSummaryText(std::string_view text, TUndoFileSummary& summary);

}  // namespace vant
