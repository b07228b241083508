// The library-wide GUI objects and how the host's objects become the library's
// own.  The current application, screen and hint window class live in the GUI
// layer; this unit installs the host's into them and keeps the library's own
// ones to put back at unload.
#pragma once

#include "abi/records.h"

namespace pavline {

// Loader notification codes, as the platform's loader numbers them.
enum TLoaderNotification : int {
  kProcessDetach = 0,
  kProcessAttach = 1,
  kThreadAttach = 2,
  kThreadDetach = 3,
};

// Makes the host's hint window class, application object and screen object
// (slots 0 to 2) the library's current ones and keeps the block as the last one.
void InstallHostObjects(const TCVFrameParam& block);

// The environment routine the loader notifies: attach saves the library's own
// objects, detach puts them back; thread notifications change nothing.
void LibraryEnvProc(int reason);

// A copy of the block that the most recent export call received.
const TCVFrameParam& LastHostBlock();

}  // namespace pavline
