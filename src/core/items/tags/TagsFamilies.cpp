// TagsFamilies: the order in which the tag families fill the table.
//
// The order is part of the table's definition (its registration order is what Names()
// lists), so it is written down here rather than left to static initialisation, which
// would also let the linker drop a family file that nothing else references. A new
// family file defines its Add...Tags function (declared in TagParser.h) and gets one
// line below, in its place.
#include "core/items/tags/TagParser.h"

namespace vant {

const TTagFamilyFn kTagFamilies[] = {
    AddNameTags,
    AddNumberingTags,
    AddDateTags,
    AddMediaTags,
    nullptr,
};

}  // namespace vant
