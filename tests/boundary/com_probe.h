// Whether COM (and so OLE) is initialised on the calling thread.
#pragma once

namespace pvtest {

enum class ComState { NotInitialized, Initialized, Refused };

ComState ProbeComOnThisThread();

}  // namespace pvtest
