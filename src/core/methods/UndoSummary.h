// UndoSummary: what the list of past runs shows of a run (its date, its batch mode and
// its number of entries), kept beside the run's undo file.
//
// Listing the runs used to read every entry of every run kept, to count them: with a
// run of 100,000 entries kept, opening the undo dialog read megabytes before it could
// show a line. The summary lets the listing read a few bytes per run instead; a run's
// entries are read only when the run is chosen.
//
// The summary of "<folder><name>" is the hidden file "<folder>.<name>.summary", a small
// JSON object holding the three values and the size, inode and modification time of the
// undo file it describes. It is only a cache: a summary that is missing, unreadable, or
// made from another version of the file (edited by hand, rewritten by an older program)
// is not used, and the undo file is read whole as before. The undo files themselves
// keep their format, so older programs read them as they always did.
//
// Every disk call goes through the current file system (FileSystem.h).
#pragma once

#include <string>

#include "core/methods/UndoFileReader.h"
#include "platform/FileSystem.h"

namespace vant {

// "<folder>.<name>.summary" for the undo file "<folder><name>".
std::string UndoSummaryPath(const std::string& undoFile);

// Keeps `summary` as the summary of `undoFile`, whose state when the summary's values
// were taken from it is `taken` (its stat: the summary holds only for that version of
// the file). Never throws: a summary that cannot be written only makes the next listing
// read the file whole.
void WriteUndoSummary(const std::string& undoFile, const TFileStat& taken, const TUndoFileSummary& summary);

// As above, for a file this program has just written and describes in `summary`.
void WriteUndoSummary(const std::string& undoFile, const TUndoFileSummary& summary);

// The summary of `undoFile` when one was kept for the version of the file that `now`
// (its stat) describes; false otherwise (none, unreadable, or made from another
// version). Never throws.
bool ReadUndoSummary(const std::string& undoFile, const TFileStat& now, TUndoFileSummary& summary);

// Removes the summary of `undoFile`, if any.
void RemoveUndoSummary(const std::string& undoFile);

}  // namespace vant
