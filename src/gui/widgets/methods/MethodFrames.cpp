// MethodFrames: the one list of option frame classes, by method identifier.
//
// A method without a row is shown in TMethodFramePlain.
#include "gui/widgets/methods/ListFrames.h"
#include "gui/widgets/methods/MethodFrame.h"
#include "gui/widgets/methods/MethodFrameScript.h"
#include "gui/widgets/methods/OptionFrames.h"

namespace vant {

// Each identifier must equal what the method's GetMethodName returns, letter case included: Find
// compares exactly, and a mismatch raises no error but silently gives the plain frame.
// NewMethodFrame picks the constructor at compile time, so a class that can be built from the
// window's IUi and a parent, such as TMethodFrameScript, receives both, and any other class just
// the parent.
void RegisterBuiltinMethodFrames(TMethodFrameTable& table) {
  table.Register("add", NewMethodFrame<TMethodFrameAdd>);
  table.Register("remove", NewMethodFrame<TMethodFrameRemove>);
  table.Register("move", NewMethodFrame<TMethodFrameMove>);
  table.Register("replace", NewMethodFrame<TMethodFrameReplace>);
  table.Register("removepattern", NewMethodFrame<TMethodFrameRemovePattern>);
  table.Register("newcase", NewMethodFrame<TMethodFrameNewCase>);
  table.Register("trim", NewMethodFrame<TMethodFrameTrim>);
  table.Register("swap", NewMethodFrame<TMethodFrameSwap>);
  table.Register("renumber", NewMethodFrame<TMethodFrameRenumber>);
  table.Register("timestamp", NewMethodFrame<TMethodFrameTimestamp>);
  table.Register("list", NewMethodFrame<TMethodFrameList>);
  table.Register("listreplace", NewMethodFrame<TMethodFrameListReplace>);
  table.Register("newname", NewMethodFrame<TMethodFrameNewName>);
  table.Register("script", NewMethodFrame<TMethodFrameScript>);
}

}  // namespace vant
