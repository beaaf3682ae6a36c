/*
 * Collects the outcome of a real batch and builds the texts shown for it. ItemDone sorts each
 * reported item into the path lists and error rows; FinishSummary then switches the drop-down
 * entries and panels from plain captions to ones with the sizes of those lists. A stop must be
 * marked before FinishSummary, which otherwise moves the bar to its end. StatusTextsOf needs no
 * such record and counts from the item list alone.
 */
#include "gui/core/BatchProgress.h"

#include <string_view>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"

namespace vant {

namespace {

// The add-files entries in drop-down order, by their language identifiers.
constexpr std::array<std::string_view, 5> kAddFilesTexts = {"txtnone", "txtallitems", "txtwitherrors",
                                                            "txtwithouterrors", "txtunchangeditems"};

}  // namespace

const std::vector<std::string>* TBatchResultLists::OfChoice(int choice) const {
  switch (choice) {
    case afAllItems:
      return &AllItems;
    case afErrorItems:
      return &ErrorItems;
    case afSuccessfulItems:
      return &SuccessfulItems;
    case afUnchangedItems:
      return &UnchangedItems;
    default:
      return nullptr;
  }
}

TBatchProgress::TBatchProgress(size_t total) : total_(total) {
  // A stored 100 (afAsk), like any value outside 1 to 4, selects entry 0, so the index starts
  // within the five entries.
  const int stored = Config.AddFilesAfterBatch;
  AddFilesIndex = stored >= afAllItems && stored <= afUnchangedItems ? stored : afNone;
}

void TBatchProgress::ItemDone(const TRenInfo& item) {
  // The bar stays at total_ if more items are reported than announced; the lists still take them.
  if (position_ < total_) ++position_;
  if (IsOkCode(item.ErrorCode)) {
    std::string newName = item.GetNewFullName();
    lists_->AllItems.push_back(newName);
    lists_->SuccessfulItems.push_back(std::move(newName));
    // The lists overlap: three successes, one of them unchanged, and one failure give 4 in
    // AllItems, 3 successful, 1 unchanged and 1 error.
    if (!item.IsChanged()) lists_->UnchangedItems.push_back(item.Filename);
  } else {
    lists_->AllItems.push_back(item.Filename);
    lists_->ErrorItems.push_back(item.Filename);
    errorRows_.push_back({item.Filename, std::to_string(item.ErrorCode), item.GetErrorText()});
  }
}

void TBatchProgress::FinishSummary() {
  if (!stopped_) position_ = total_;
  summary_ = true;
  // The field is public and may have changed since construction, so its range is checked again.
  if (AddFilesIndex < afNone || AddFilesIndex > afUnchangedItems) AddFilesIndex = afNone;
}

std::vector<std::string> TBatchProgress::AddFilesEntries() const {
  std::vector<std::string> entries;
  for (size_t i = 0; i < kAddFilesTexts.size(); ++i) {
    std::string entry = TLang::Text(kAddFilesTexts[i]);
    // The position doubles as the TAddFilesAfterBatch value, so kAddFilesTexts must keep the
    // enum's order. Entry 0 yields nullptr and stays without a count.
    const std::vector<std::string>* list = lists_->OfChoice(static_cast<int>(i));
    if (summary_ && list) entry += " (" + std::to_string(list->size()) + ")";
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::array<std::string, 3> TBatchProgress::StatusPanels() const {
  std::array<std::string, 3> panels = {"Total files:", "Successfull:", "Errors:"};
  if (summary_) {
    panels[0] += " " + std::to_string(lists_->AllItems.size());
    panels[1] += " " + std::to_string(lists_->SuccessfulItems.size());
    panels[2] += " " + std::to_string(lists_->ErrorItems.size());
  }
  return panels;
}

TStatusTexts StatusTextsOf(const TBatchList& items) {
  size_t marked = 0;
  size_t errors = 0;
  for (size_t i = 0; i < items.Count(); ++i) {
    const TRenInfo& item = *items[i];
    // An unchecked item adds to neither count, so its error code cannot turn the status to errors.
    if (!item.Checked) continue;
    ++marked;
    if (!IsOkCode(item.ErrorCode)) ++errors;
  }
  TStatusTexts texts;
  const std::string itemsText = TLang::Text("txtitems");
  texts.ItemCount = "   " + std::to_string(marked);
  if (marked != items.Count()) texts.ItemCount += " (" + std::to_string(items.Count()) + ")";
  texts.ItemCount += " " + itemsText;
  texts.Errors = std::to_string(errors) + " " + TLang::Text("txterrors");
  texts.HasErrors = errors > 0;
  texts.Status = TLang::Text("txtstatus") + ": " + TLang::Text(texts.HasErrors ? "txtgoterrors" : "txtok");
  return texts;
}

std::array<std::string, 2> TProgressErrorList::StatusPanels() const {
  return {"Total files: " + std::to_string(Total), "Errors: " + std::to_string(Failed)};
}

}  // namespace vant
