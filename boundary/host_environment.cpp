/*
 * Swaps the GUI layer's current application, screen and hint window class between the library's
 * own objects and those a host block carries. Attach saves the library's trio. InstallHostObjects
 * overwrites it with the host's and keeps the block for LastHostBlock, and detach restores the
 * saved trio.
 */
#include "boundary/host_environment.h"

#include "gui/application.h"
#include "abi/cvsharemem.h"

namespace pavline {
namespace {

struct OwnObjects {
  gui::THintWindowClass hintWindowClass = nullptr;
  gui::TApplication* application = nullptr;
  gui::TScreen* screen = nullptr;
};

OwnObjects g_savedOwnObjects;
TCVFrameParam g_lastHostBlock;

}  // namespace

void InstallHostObjects(const TCVFrameParam& block) {
  g_lastHostBlock = block;
  gui::SetScreen(static_cast<gui::TScreen*>(g_lastHostBlock.Screen));
  gui::SetApplication(static_cast<gui::TApplication*>(g_lastHostBlock.Application));
  gui::SetHintWindowClass(static_cast<gui::THintWindowClass>(g_lastHostBlock.HintWinClass));
}

void LibraryEnvProc(int reason) {
  switch (reason) {
    case kProcessAttach:
      // Captured at attach, so detach puts back whatever was current at that moment.
      g_savedOwnObjects = {gui::HintWindowClass(), gui::Application(), gui::Screen()};
      CVJournalAppend("pavline:env-attach");
      break;
    case kProcessDetach:
      gui::SetScreen(g_savedOwnObjects.screen);
      gui::SetApplication(g_savedOwnObjects.application);
      gui::SetHintWindowClass(g_savedOwnObjects.hintWindowClass);
      CVJournalAppend("pavline:env-detach");
      break;
    default:
      break;
  }
}

const TCVFrameParam& LastHostBlock() { return g_lastHostBlock; }

}  // namespace pavline
