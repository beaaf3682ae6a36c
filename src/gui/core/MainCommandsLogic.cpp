/*
 * Static functions that keep no state between calls; the metadata and GPS answers are worked out
 * afresh from the list or run passed in.
 */
#include "gui/core/MainCommandsLogic.h"

#include "core/items/list/BatchList.h"
#include "gui/core/MetaDataBatchLogic.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/RunControl.h"

namespace vant {

TMainCommandsLogic::TMetadataTarget TMainCommandsLogic::MetadataTarget(const TBatchList& list) {
  TMetadataTarget target;
  target.Refusal = MetaDataEditorRefusal(list);
  // Items is still empty here, so callers must test Refusal first.
  if (target.Refusal) return target;
  target.Items.reserve(list.Count());
  // Copies pointers only: the target must not be used after the items are freed.
  for (size_t i = 0; i < list.Count(); ++i) target.Items.push_back(list[i]);
  return target;
}

bool TMainCommandsLogic::GpsValuesEnabled(const TRunControl& run) { return run.NeedsGPS(); }

std::string TMainCommandsLogic::UserGuideKeyword() { return "gettingstarted"; }

std::string TMainCommandsLogic::ForumUrl() { return MakerForumUrl(); }

}  // namespace vant
