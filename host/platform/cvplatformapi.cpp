/*
 * Keeps three host objects in one process-wide record: CVRegisterHostObjects replaces all three
 * together, and each getter answers null until the first registration.
 */
#include "abi/cvplatformapi.h"

namespace {

struct HostObjects {
  void* application = nullptr;
  void* screen = nullptr;
  void* hintWinClass = nullptr;
};

HostObjects g_hostObjects;

}  // namespace

extern "C" {

void* CVGetApplication(void) { return g_hostObjects.application; }
void* CVGetScreen(void) { return g_hostObjects.screen; }
void* CVGetHintWinClass(void) { return g_hostObjects.hintWinClass; }

void CVRegisterHostObjects(void* application, void* screen, void* hintWinClass) {
  g_hostObjects = HostObjects{application, screen, hintWinClass};
}

}  // extern "C"
