/*
 * Builds the library's own copy of a host parameter block, and allocates and frees tree-node
 * records on the shared heap together with their string fields.
 */
#include "abi/records.h"

#include <cstring>
#include <new>

#include "abi/cvsharemem.h"

namespace pavline {

// Slots 0 to 5 are copied as they stand; slot 6 becomes a new shared string, so a null or empty
// text leaves Text empty.
TCVFrameInfo TCVFrameInfo::CopyOf(const TCVFrameParam& block) {
  TCVFrameInfo copy;
  copy.HintWinClass = block.HintWinClass;
  copy.Application = block.Application;
  copy.Screen = block.Screen;
  copy.AppID = block.AppID;
  copy.Value = block.Value;
  copy.Object = block.Object;
  copy.Text = SharedString(TextOrEmpty(block.Text));
  return copy;
}

TPVTreeDataInfo* AllocateTreeDataInfo() {
  void* block = CVShareAlloc(sizeof(TPVTreeDataInfo));
  if (block == nullptr) throw std::bad_alloc();
  // Zeroing makes every string field null, which reads as empty, and every number 0.
  std::memset(block, 0, sizeof(TPVTreeDataInfo));
  return static_cast<TPVTreeDataInfo*>(block);
}

void ReleaseTreeDataInfo(TPVTreeDataInfo* record) noexcept {
  if (record == nullptr) return;
  for (char* text : {record->ItemID, record->TypeID, record->ModText1, record->ModText2, record->ModText3})
    SharedStringRelease(text);
  CVShareFree(record);
}

}  // namespace pavline
