// The records that cross between host, library and application modules.  Their
// layouts are a fixed memory contract: every slot is pointer-sized, so an ILP32
// build has exactly the contract's offsets and sizes (28, 28 and 32 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/sharedstring.h"
#include "abi/stdcall.h"

namespace pavline {

// A slot that carries a signed 32-bit value, widened to the slot size.
using TSlotInt = std::intptr_t;

// The host parameter block, passed by value (as seven arguments) to every
// export and to every "CVFuncProc" call.
struct TCVFrameParam {
  void* HintWinClass = nullptr;   // slot 0: hint window class (a class reference)
  void* Application = nullptr;    // slot 1: application object
  void* Screen = nullptr;         // slot 2: screen object
  const char* AppID = nullptr;    // slot 3: application ID text
  TSlotInt Value = 0;             // slot 4: tree kind or function parameter
  void* Object = nullptr;         // slot 5: host panel, tree view or tree node
  const char* Text = nullptr;     // slot 6: form ID, level or operation code
};

// The GUI objects that every block carries in slots 0 to 2.
struct THostObjects {
  void* HintWinClass = nullptr;
  void* Application = nullptr;
  void* Screen = nullptr;
};

// A block of the host's objects and a call's own slots 3 to 6.
constexpr TCVFrameParam MakeFrameParam(const THostObjects& host, const char* appID, TSlotInt value, void* object,
                                       const char* text) {
  return {host.HintWinClass, host.Application, host.Screen, appID, value, object, text};
}

// The library's own copy of a received block: slot 6 is held as a string the
// library owns, so it stays valid for the whole operation.
struct TCVFrameInfo {
  void* HintWinClass = nullptr;
  void* Application = nullptr;
  void* Screen = nullptr;
  const char* AppID = nullptr;
  TSlotInt Value = 0;
  void* Object = nullptr;
  SharedString Text;

  static TCVFrameInfo CopyOf(const TCVFrameParam& block);
};

// The record in every tree node's data pointer.  Strings are shared strings on
// the shared heap; the numbers are signed 32-bit values in pointer-sized slots.
struct TPVTreeDataInfo {
  char* ItemID;
  char* TypeID;
  char* ModText1;
  char* ModText2;
  char* ModText3;
  TSlotInt ModValue;
  TSlotInt ExecNo;
  TSlotInt Param;
};

// "CVFuncProc" of an application module, and every export: the seven slots in order.
using TCVFuncProc = std::int32_t(PV_STDCALL*)(void* hintWinClass, void* application, void* screen,
                                              const char* appID, TSlotInt value, void* object,
                                              const char* text);

// Calls a procedure of that shape with the block's seven slots, slot 0 first.
inline std::int32_t CallWithBlock(TCVFuncProc procedure, const TCVFrameParam& block) {
  return procedure(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
                   block.Text);
}

// Allocates a record on the shared heap with every string empty and every number 0.
TPVTreeDataInfo* AllocateTreeDataInfo();
// Releases the record's five strings, then the record itself.  Null is ignored.
void ReleaseTreeDataInfo(TPVTreeDataInfo* record) noexcept;

// Reads a text pointer the way every receiver does: null reads as empty text.
inline const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

inline std::int32_t SlotAsInt32(TSlotInt value) { return static_cast<std::int32_t>(value); }

constexpr std::size_t kSlotSize = sizeof(void*);
static_assert(sizeof(TSlotInt) == kSlotSize);
static_assert(sizeof(TCVFrameParam) == 7 * kSlotSize);
static_assert(sizeof(TCVFrameInfo) == 7 * kSlotSize);
static_assert(sizeof(TPVTreeDataInfo) == 8 * kSlotSize);
static_assert(offsetof(TCVFrameParam, AppID) == 3 * kSlotSize);
static_assert(offsetof(TCVFrameParam, Value) == 4 * kSlotSize);
static_assert(offsetof(TCVFrameParam, Object) == 5 * kSlotSize);
static_assert(offsetof(TCVFrameParam, Text) == 6 * kSlotSize);
static_assert(offsetof(TCVFrameInfo, Text) == 6 * kSlotSize);
static_assert(offsetof(TPVTreeDataInfo, TypeID) == 1 * kSlotSize);
static_assert(offsetof(TPVTreeDataInfo, ModValue) == 5 * kSlotSize);
static_assert(offsetof(TPVTreeDataInfo, ExecNo) == 6 * kSlotSize);
static_assert(offsetof(TPVTreeDataInfo, Param) == 7 * kSlotSize);
#if defined(__i386__)
static_assert(sizeof(TCVFrameParam) == 28 && sizeof(TCVFrameInfo) == 28);
static_assert(sizeof(TPVTreeDataInfo) == 32);
static_assert(offsetof(TPVTreeDataInfo, Param) == 28);
#endif

}  // namespace pavline
