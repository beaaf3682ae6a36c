// ShellRegistration: whether the desktop knows this program (file association for
// method-list files, file-manager context-menu entry), and the requests to change it.
//
// This is a seam. The desktop files that record the registration are defined with
// the shell integration of the GUI program; until that lands nothing is ever
// registered, the queries answer false, and a change request fails loudly instead of
// pretending to succeed.
#pragma once

namespace vant {

bool IsContextMenuRegistered();
bool IsFileAssociated();

// Throw EVantError while shell integration is not available.
void SetContextMenuRegistration(bool doRegister);
void SetFileAssociation(bool add);

}  // namespace vant
