// Load and unload of the library, in the order its start-up requires, shared
// by the platforms' loader entries (an ELF constructor and destructor, or the
// Windows DLL entry point).
#pragma once

#include "boundary/host_interface.h"

namespace pavline {

// Shared heap, GUI layer, host interface (with the platform's half), then the
// environment routine with the attach notification.
void AttachLibrary(const THostPlatform& platform);
// Thread notifications reach the environment routine and change nothing.
void NotifyLibrary(int reason) noexcept;
// The environment routine with the detach notification first, then the frames
// still lent out, the host interface and the GUI layer in reverse order.
void DetachLibrary() noexcept;

}  // namespace pavline
