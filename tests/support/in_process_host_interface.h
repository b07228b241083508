// The library's parts linked into a test or benchmark program, without the
// library's start-up: binds their module-call step to this program's
// CVGetAppInterface for the object's life, as the start-up binds the
// library's own copy when the host loads it.
#pragma once

#include "abi/cvappinterface.h"
#include "boundary/host_interface.h"

namespace pvtest {

class InProcessHostInterface {
 public:
  InProcessHostInterface() { pavline::HostInterfaceInitialize({&CVGetAppInterface, nullptr, nullptr}); }
  ~InProcessHostInterface() { pavline::HostInterfaceUninitialize(); }
  InProcessHostInterface(const InProcessHostInterface&) = delete;
  InProcessHostInterface& operator=(const InProcessHostInterface&) = delete;
};

}  // namespace pvtest
