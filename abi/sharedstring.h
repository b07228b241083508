// Reference-counted 8-bit strings on the shared heap, with the contract's header:
// a signed 32-bit count at -8, the 32-bit length at -4, the characters, then a
// zero byte.  A null pointer is the empty string; a count of -1 marks a constant
// that is never counted or released.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pavline {

struct SharedStringHeader {
  std::int32_t RefCount;
  std::int32_t Length;
};
static_assert(sizeof(SharedStringHeader) == 8);

constexpr std::int32_t kConstantStringCount = -1;

// Allocates a new string with count 1; empty text gives null.
char* SharedStringCreate(std::string_view text);
// Copies one more reference: increments the count (not of constants).
char* SharedStringAddRef(char* text) noexcept;
// Drops one reference; the block goes back to the shared heap at count 0.
void SharedStringRelease(char* text) noexcept;
// Releases what `field` holds and stores a new string with `text` in it.
void SharedStringAssign(char*& field, std::string_view text);
std::string_view SharedStringView(const char* text) noexcept;
std::int32_t SharedStringRefCount(const char* text) noexcept;

// One owned reference to a shared string.
class SharedString {
 public:
  SharedString() = default;
  explicit SharedString(std::string_view text) : text_(SharedStringCreate(text)) {}
  SharedString(const SharedString& other) noexcept : text_(SharedStringAddRef(other.text_)) {}
  SharedString(SharedString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  SharedString& operator=(SharedString other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~SharedString() { SharedStringRelease(text_); }

  // Always a valid zero-terminated text, also for the empty string.
  const char* c_str() const noexcept { return text_ != nullptr ? text_ : ""; }
  // The raw field value: null for the empty string.
  const char* data() const noexcept { return text_; }
  std::string_view view() const noexcept { return SharedStringView(text_); }
  std::string str() const { return std::string(view()); }
  bool empty() const noexcept { return text_ == nullptr; }

 private:
  char* text_ = nullptr;
};

}  // namespace pavline
