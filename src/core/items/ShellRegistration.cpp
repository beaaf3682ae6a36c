/*
 * Both queries are constants and both setters throw whatever their argument, so a request to
 * unregister fails too.
 */
#include "core/items/ShellRegistration.h"

#include "platform/Errors.h"

namespace vant {

bool IsContextMenuRegistered() { return false; }
bool IsFileAssociated() { return false; }

void SetContextMenuRegistration(bool) { throw EVantError("Shell integration is not available"); }
void SetFileAssociation(bool) { throw EVantError("Shell integration is not available"); }

}  // namespace vant
