// libPavline.so as the host uses it: loaded with dlopen, its five exports
// found by name.
#pragma once

#include <cstdint>
#include <string>

#include "abi/records.h"
#include "host/appif/shared_library.h"

namespace corvane {

class PavlineLibrary {
 public:
  // Throws LibraryError when the library cannot be loaded or lacks an export.
  explicit PavlineLibrary(const std::string& path);

  std::int32_t LoadPavline(const pavline::TCVFrameParam& block) const { return Call(load_, block); }
  std::int32_t SavePavline(const pavline::TCVFrameParam& block) const { return Call(save_, block); }
  std::int32_t ExpandPavlineTree(const pavline::TCVFrameParam& block) const { return Call(expand_, block); }
  std::int32_t GetPavlineTreeLevel(const pavline::TCVFrameParam& block) const { return Call(level_, block); }
  std::int32_t ClearPavlineTreeNode(const pavline::TCVFrameParam& block) const { return Call(clear_, block); }

  const std::string& Path() const { return library_.Path(); }

 private:
  static std::int32_t Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block);
  pavline::TCVFuncProc Export(const char* name) const;

  host::SharedLibrary library_;
  pavline::TCVFuncProc load_;
  pavline::TCVFuncProc save_;
  pavline::TCVFuncProc expand_;
  pavline::TCVFuncProc level_;
  pavline::TCVFuncProc clear_;
};

}  // namespace corvane
