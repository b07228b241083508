// The OS seam on Windows: LoadLibrary, the process's own module, CreateProcess
// with pipes.  Paths are UTF-8 inside and UTF-16 at every call.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <streambuf>

#include "os/child_process_platform.h"
#include "os/console.h"
#include "os/library.h"
#include "os/process.h"
#include "os/utf8_conversions.h"

namespace os {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = "error " + std::to_string(code);
  if (length > 0 && text != nullptr) {
    std::wstring wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
    message += " (" + utf8 + ")";
  }
  if (text != nullptr) LocalFree(text);
  return message;
}

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& commandLine, const std::wstring& argument) {
  if (!commandLine.empty()) commandLine += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    commandLine += argument;
    return;
  }
  commandLine += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    commandLine.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    commandLine += c;
  }
  commandLine.append(backslashes * 2, L'\\');
  commandLine += L'"';
}

void CloseHandleOnce(HANDLE& handle) noexcept {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string& error) noexcept {
  HMODULE library = LoadLibraryW(Wide(path).c_str());
  if (library == nullptr) error = SystemMessage(GetLastError());
  return reinterpret_cast<void*>(library);
}

void* FindLibrarySymbol(void* library, const char* symbol) noexcept {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

void CloseLibrary(void* library) noexcept {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

bool PinLibraryContaining(const void* address, std::string& error) noexcept {
  // Pinned, the module stays until the process ends, whatever FreeLibrary calls follow.
  HMODULE module = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         static_cast<LPCWSTR>(address), &module) == 0) {
    error = SystemMessage(GetLastError());
    return false;
  }
  return true;
}

bool LibraryHoldsAddress(const void* address) noexcept {
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module) != 0;
}

std::filesystem::path ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);
  }
}

ThreadUtf8Conversions::ThreadUtf8Conversions() = default;
ThreadUtf8Conversions::~ThreadUtf8Conversions() = default;

std::filesystem::path SystemPath(const std::filesystem::path& path) {
  // Wine's kernel32 answers the Unix name of a Windows path; Windows has no
  // such function and no other system underneath.
  using TUnixName = char*(__cdecl*)(const wchar_t*);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto unixName = reinterpret_cast<TUnixName>(
      reinterpret_cast<void*>(kernel != nullptr ? GetProcAddress(kernel, "wine_get_unix_file_name") : nullptr));
  if (unixName == nullptr) return path;
  char* name = unixName(std::filesystem::absolute(path).wstring().c_str());
  if (name == nullptr) return path;
  std::filesystem::path unixPath(reinterpret_cast<const char8_t*>(name));
  HeapFree(GetProcessHeap(), 0, name);
  return unixPath;
}

int CurrentProcessId() noexcept { return static_cast<int>(GetCurrentProcessId()); }

std::size_t ResidentBytes() noexcept {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

struct ChildProcess::Platform::State {
  HANDLE process = nullptr;
  HANDLE toChild = nullptr;
  HANDLE fromChild = nullptr;
  bool exited = false;
  int exitCode = -1;
};

ChildProcess::Platform::Platform(const std::vector<std::string>& arguments, const Options& options)
    : state_(std::make_unique<State>()) {
  if (arguments.empty()) return;
  // The child's ends are inheritable, ours are not.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput = nullptr;
  HANDLE childOutput = nullptr;
  if (!CreatePipe(&childInput, &state_->toChild, &inheritable, 0)) return;
  if (!CreatePipe(&state_->fromChild, &childOutput, &inheritable, 0)) {
    CloseHandleOnce(childInput);
    CloseHandleOnce(state_->toChild);
    return;
  }
  SetHandleInformation(state_->toChild, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(state_->fromChild, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine;
  for (const std::string& argument : arguments) AppendQuoted(commandLine, Wide(argument));
  const std::wstring program = Wide(arguments.front());
  const std::wstring folder = options.workingFolder.empty() ? std::wstring() : options.workingFolder.wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = options.mergeErrorIntoOutput ? childOutput : GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION created{};
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &created)) {
    state_->process = created.hProcess;
    CloseHandle(created.hThread);
  }
  CloseHandleOnce(childInput);
  CloseHandleOnce(childOutput);
  if (state_->process == nullptr) {
    CloseHandleOnce(state_->toChild);
    CloseHandleOnce(state_->fromChild);
  }
}

ChildProcess::Platform::~Platform() {
  if (Running()) {
    TerminateProcess(state_->process, 1);
    WaitForSingleObject(state_->process, INFINITE);
  }
  CloseHandleOnce(state_->toChild);
  CloseHandleOnce(state_->fromChild);
  CloseHandleOnce(state_->process);
}

bool ChildProcess::Platform::Started() const { return state_->process != nullptr; }

bool ChildProcess::Platform::Write(const char* data, std::size_t size) {
  while (state_->toChild != nullptr && size > 0) {
    DWORD written = 0;
    if (!WriteFile(state_->toChild, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return state_->toChild != nullptr;
}

void ChildProcess::Platform::CloseInput() { CloseHandleOnce(state_->toChild); }

std::size_t ChildProcess::Platform::Read(char* data, std::size_t capacity) {
  if (state_->fromChild == nullptr) return 0;
  // The output ends when the program has ended and the pipe is drained.  A
  // process the program started may still hold the pipe's write end (under
  // Wine, the system processes the first program of a server starts), so a
  // blocking read would wait for that process instead.
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(state_->fromChild, nullptr, 0, nullptr, &available, nullptr)) return 0;  // writers gone
    if (available > 0) {
      DWORD read = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, available));
      if (!ReadFile(state_->fromChild, data, wanted, &read, nullptr)) return 0;
      return read;
    }
    if (state_->process == nullptr || WaitForSingleObject(state_->process, 10) == WAIT_OBJECT_0) {
      // Ended: whatever it wrote before its end is in the pipe now.
      if (!PeekNamedPipe(state_->fromChild, nullptr, 0, nullptr, &available, nullptr) || available == 0) return 0;
    }
  }
}

bool ChildProcess::Platform::Running() {
  if (state_->process == nullptr || state_->exited) return false;
  if (WaitForSingleObject(state_->process, 0) == WAIT_TIMEOUT) return true;
  Wait();
  return false;
}

int ChildProcess::Platform::Wait() {
  if (state_->process != nullptr && !state_->exited) {
    WaitForSingleObject(state_->process, INFINITE);
    DWORD code = 0;
    state_->exited = true;
    // A process ended by TerminateProcess exits with the code given to it; one that
    // ran to its end gives its own.
    state_->exitCode = GetExitCodeProcess(state_->process, &code) ? static_cast<int>(code) : -1;
  }
  return state_->exitCode;
}

namespace {

// How many of the `length` bytes at `text` end on a whole UTF-8 sequence: a
// sequence cut off at the end waits for the rest.
std::size_t WholeSequences(const char* text, std::size_t length) {
  for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
    const auto byte = static_cast<unsigned char>(text[length - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? length - back : length;
  }
  return length;
}

// A stream buffer that takes UTF-8 and writes it to a console as UTF-16.
class TConsoleBuffer final : public std::streambuf {
 public:
  explicit TConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~TConsoleBuffer() override { Write(); }
  TConsoleBuffer(const TConsoleBuffer&) = delete;
  TConsoleBuffer& operator=(const TConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!Write()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Write() ? 0 : -1; }

 private:
  // Writes the whole sequences buffered; a cut-off one stays for the next write.
  bool Write() {
    const std::size_t buffered = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t whole = WholeSequences(pbase(), buffered);
    bool written = true;
    if (whole > 0) {
      const int size = static_cast<int>(whole);
      const int length = MultiByteToWideChar(CP_UTF8, 0, pbase(), size, nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(length), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, pbase(), size, wide.data(), length);
      DWORD done = 0;
      written = WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr) != 0;
    }
    const std::size_t rest = buffered - whole;
    std::copy(pbase() + whole, pptr(), buffer_);
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(rest));
    return written;
  }

  HANDLE console_;
  char buffer_[1024];
};

// Redirects one standard stream to the console behind `which`, if it is one.
struct TConsoleStream {
  TConsoleStream(DWORD which, std::ostream& stream) : stream_(stream) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) return;
    stream_.flush();
    buffer_ = std::make_unique<TConsoleBuffer>(handle);
    own_ = stream_.rdbuf(buffer_.get());
  }
  ~TConsoleStream() {
    if (!buffer_) return;
    stream_.flush();
    stream_.rdbuf(own_);
  }
  TConsoleStream(const TConsoleStream&) = delete;
  TConsoleStream& operator=(const TConsoleStream&) = delete;

  std::ostream& stream_;
  std::unique_ptr<TConsoleBuffer> buffer_;
  std::streambuf* own_ = nullptr;
};

}  // namespace

struct TConsoleText::Platform {
  TConsoleStream out{STD_OUTPUT_HANDLE, std::cout};
  TConsoleStream err{STD_ERROR_HANDLE, std::cerr};
};

TConsoleText::TConsoleText() : platform_(std::make_unique<Platform>()) {}
TConsoleText::~TConsoleText() = default;

}  // namespace os
