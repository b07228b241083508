// The library's loader entries on ELF systems: the constructor and destructor
// take the role of the platform loader's attach and detach notifications.
// CVGetAppInterface is imported from the host executable and bound at load
// (-z now), so a host without it cannot load the library.
#include "abi/cvappinterface.h"
#include "abi/cvsharemem.h"
#include "boundary/startup.h"

namespace pavline {
namespace {

__attribute__((constructor)) void LibraryAttach() {
  // OLE has no counterpart here: the runtime's initialise/uninitialise pair
  // stands in for it, counted and journalled for the host to see.
  AttachLibrary({&CVGetAppInterface, &CVHostInterfaceInitialize, &CVHostInterfaceUninitialize});
}

__attribute__((destructor)) void LibraryDetach() { DetachLibrary(); }

}  // namespace
}  // namespace pavline
