/*
 * Shared-string blocks hold an 8-byte header, then the characters and a zero byte. Callers keep a
 * pointer to the characters, and headerOf steps back from it to reach the count and length. Counts
 * change through atomic_ref, and a count of -1 marks a constant that is neither counted nor freed.
 */
#include "abi/sharedstring.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "abi/cvsharemem.h"

namespace pavline {
namespace {

SharedStringHeader* headerOf(const char* text) {
  // The header lies 8 bytes before the characters, so text must point at a string's first
  // character.
  return reinterpret_cast<SharedStringHeader*>(const_cast<char*>(text) - sizeof(SharedStringHeader));
}

std::atomic_ref<std::int32_t> countOf(const char* text) { return std::atomic_ref(headerOf(text)->RefCount); }

}  // namespace

char* SharedStringCreate(std::string_view text) {
  // Empty text gives null, the contract's empty string, and allocates nothing.
  if (text.empty()) return nullptr;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("shared string too long");
  // Header, characters and terminator: for "abc", 8 + 3 + 1 = 12 bytes.
  void* block = CVShareAlloc(sizeof(SharedStringHeader) + text.size() + 1);
  if (block == nullptr) throw std::bad_alloc();
  auto* header = static_cast<SharedStringHeader*>(block);
  header->RefCount = 1;
  header->Length = static_cast<std::int32_t>(text.size());
  char* chars = reinterpret_cast<char*>(header + 1);
  std::memcpy(chars, text.data(), text.size());
  chars[text.size()] = '\0';
  return chars;
}

char* SharedStringAddRef(char* text) noexcept {
  if (text != nullptr && headerOf(text)->RefCount != kConstantStringCount) countOf(text).fetch_add(1);
  return text;
}

void SharedStringRelease(char* text) noexcept {
  if (text == nullptr || headerOf(text)->RefCount == kConstantStringCount) return;
  // fetch_sub answers the old count, so only the release that takes it from 1 to 0 frees the
  // block.
  if (countOf(text).fetch_sub(1) == 1) CVShareFree(headerOf(text));
}

void SharedStringAssign(char*& field, std::string_view text) {
  // Creating the new string before releasing the old one leaves the field unchanged if creation
  // throws.
  char* replacement = SharedStringCreate(text);
  SharedStringRelease(field);
  field = replacement;
}

std::string_view SharedStringView(const char* text) noexcept {
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(headerOf(text)->Length)};
}

std::int32_t SharedStringRefCount(const char* text) noexcept {
  return text != nullptr ? headerOf(text)->RefCount : 0;
}

}  // namespace pavline
