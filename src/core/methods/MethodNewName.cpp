/*
 * Builds new names by expanding one tag mask for each item: the mask is prepared once, then the
 * text frame hands over the part that ApplyTo selects, and the expansion replaces that part whole.
 */
#include "core/methods/MethodNewName.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/TextFrame.h"

namespace vant {

void TBatchMethodNewName::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  // Must run before the frame is built, because it writes the status in `code` that the frame
  // takes along.
  const std::string mask = PrepareOption(Mask, code);
  const TTextFrame frame{&Condition, ApplyTo, code, false, {}};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    if (mask.empty()) return false;
    text = ReplaceTags(mask, at.Index, at.Item);
    return true;
  });
}

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kNewNameOptions[] = {
    TextOption<&TBatchMethodNewName::Mask>("mask"),
    IntOption<&TBatchMethodNewName::TagPage>("tagpage"),
    ApplyToOption<&TBatchMethodNewName::ApplyTo>(),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodNewName::kClass = {
    "newname", "TRenMethod_NewName", "New Name", NewMethod<TBatchMethodNewName>, kNewNameOptions};

}  // namespace vant
