/*
 * Opens the library and looks up its five exports once, in the constructor. Each wrapper hands its
 * block to the stored entry through pavline::CallWithBlock.
 */
#include "host/corvane/pavline_library.h"

namespace corvane {

// library_ is declared before the entry pointers, so it is loaded before any Export call in this
// list runs.
PavlineLibrary::PavlineLibrary(const std::string& path)
    : library_(path),
      load_(Export("LoadPavline")),
      save_(Export("SavePavline")),
      expand_(Export("ExpandPavlineTree")),
      level_(Export("GetPavlineTreeLevel")),
      clear_(Export("ClearPavlineTreeNode")) {}

pavline::TCVFuncProc PavlineLibrary::Export(const char* name) const {
  return library_.Symbol<pavline::TCVFuncProc>(name);
}

std::int32_t PavlineLibrary::Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block) {
  return pavline::CallWithBlock(entry, block);
}

}  // namespace corvane
