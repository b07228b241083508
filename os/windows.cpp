// The OS seam on Windows: LoadLibrary, the process's own module, CreateProcess
// with pipes.  Paths are UTF-8 inside and UTF-16 at every call.
#include <windows.h>
#include <psapi.h>

#include <algorithm>

#include "os/child_process_platform.h"
#include "os/library.h"
#include "os/process.h"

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

}  // namespace os
