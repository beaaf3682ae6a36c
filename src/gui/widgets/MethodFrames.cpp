// MethodFrames: the one list of option frame classes, by method identifier.
//
// Each frame class adds its row here, for example
//   table.Register("add", NewMethodFrame<TMethodFrameAdd>);
// A method without a row is shown in TMethodFramePlain.
#include "gui/widgets/MethodFrame.h"

namespace vant {

void RegisterBuiltinMethodFrames(TMethodFrameTable& /*table*/) {
  // No method has an option frame of its own yet.
}

}  // namespace vant
