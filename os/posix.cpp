// The OS seam on POSIX systems (Linux): dlopen, /proc, posix_spawn.
#include <dlfcn.h>
#include <link.h>
#include <locale.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>

#include "os/child_process_platform.h"
#include "os/console.h"
#include "os/library.h"
#include "os/process.h"
#include "os/utf8_conversions.h"

// Through environ, posix_spawn hands the child this process's own environment.
extern char** environ;

namespace os {

void* OpenLibrary(const std::string& path, std::string& error) noexcept {
  // RTLD_NOW resolves every import at load, so a missing symbol fails here and not at its first
  // call. RTLD_LOCAL keeps the library's symbols out of the resolution of libraries loaded later.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    // dlerror can answer null, and then the fixed text is reported.
    error = reason != nullptr ? reason : "unknown reason";
  }
  return library;
}

void* FindLibrarySymbol(void* library, const char* symbol) noexcept {
  // A null library answers null without calling dlsym.
  return library != nullptr ? dlsym(library, symbol) : nullptr;
}

void CloseLibrary(void* library) noexcept {
  if (library != nullptr) dlclose(library);
}

bool PinLibraryContaining(const void* address, std::string& error) noexcept {
  Dl_info info{};
  link_map* holder = nullptr;
  // With RTLD_DL_LINKMAP, dladdr1 also answers the link_map of the object holding the address. A
  // zero result or a null map means nothing loaded holds it.
  if (dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 || holder == nullptr) {
    error = "no loaded library holds the address";
    return false;
  }
  // The main program is never unloaded.
  link_map* program = nullptr;
  // dlopen(nullptr) gives a handle to the main program, whose link map is compared with holder.
  // The handle is closed again at once.
  if (void* self = dlopen(nullptr, RTLD_NOW)) {
    dlinfo(self, RTLD_DI_LINKMAP, &program);
    dlclose(self);
  }
  if (holder == program) return true;
  // Another reference, with RTLD_NODELETE: the library stays however often it is closed.
  if (dlopen(holder->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr) {
    // The failed dlopen leaves its reason in dlerror, which is reported after the library's name.
    const char* reason = dlerror();
    error = std::string(holder->l_name) + ": " + (reason != nullptr ? reason : "unknown reason");
    return false;
  }
  return true;  // the reference is kept on purpose
}

bool LibraryHoldsAddress(const void* address) noexcept {
  Dl_info info{};
  // An address outside every loaded object makes dladdr fail, and a file name is required as well.
  return dladdr(address, &info) != 0 && info.dli_fname != nullptr;
}

// read_symlink resolves the /proc link to the executable's path and throws filesystem_error when
// it cannot read it.
std::filesystem::path ExecutablePath() { return std::filesystem::read_symlink("/proc/self/exe"); }

ThreadUtf8Conversions::ThreadUtf8Conversions() {
  // Only the character type (LC_CTYPE_MASK) is built as UTF-8. uselocale sets it for this thread
  // alone and answers the previous locale, which the destructor restores.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == static_cast<locale_t>(nullptr)) return;  // no such locale: conversions stay as they are
  // locale_ is set only on success, and the destructor tests it, so a failed constructor leaves
  // the thread untouched.
  locale_ = utf8;
  previous_ = uselocale(utf8);
}

ThreadUtf8Conversions::~ThreadUtf8Conversions() {
  if (locale_ == nullptr) return;
  // The thread is switched back before the UTF-8 locale is freed, so it is never left using a
  // freed locale.
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(locale_));
}

// POSIX names a file by the path it is given, so the path comes back unchanged.
std::filesystem::path SystemPath(const std::filesystem::path& path) { return path; }

int CurrentProcessId() noexcept { return static_cast<int>(getpid()); }

std::size_t ResidentBytes() noexcept {
  std::ifstream statm("/proc/self/statm");
  std::size_t sizePages = 0;
  std::size_t residentPages = 0;
  // The first two fields of statm are the total and the resident size in pages; a failed read
  // answers 0.
  if (!(statm >> sizePages >> residentPages)) return 0;
  // For example, 2560 resident pages of 4096 bytes give 10485760 bytes.
  return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct ChildProcess::Platform::State {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  bool exited = false;
  int exitCode = -1;

  // Only a normal exit gives an exit code; a process ended by a signal, such as the destructor's
  // SIGKILL, gives -1.
  void Reap(int status) {
    exited = true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

namespace {

// Setting fd to -1 makes a second call do nothing, so CloseInput followed by the destructor closes
// the pipe once.
void CloseFd(int& fd) noexcept {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ChildProcess::Platform::Platform(const std::vector<std::string>& arguments, const Options& options)
    : state_(std::make_unique<State>()) {
  if (arguments.empty()) return;
  int input[2];
  int output[2];
  // O_CLOEXEC closes the originals in the child at exec. The dup2 copies on 0, 1 and 2 do not
  // carry the flag, so the child keeps them.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // With the merge, standard output and standard error share the output pipe's write end.
  if (options.mergeErrorIntoOutput) posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  // The change of folder happens in the child, before exec.
  if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
  std::vector<char*> argv;
  // posix_spawn takes char* const[] but does not change the strings.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // argv[0] is used as a path as it stands; posix_spawn does not search PATH.
  if (posix_spawn(&state_->pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) state_->pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close the child's ends; while it holds output[1], reading never sees
  // end-of-file after the child exits.
  close(input[0]);
  close(output[1]);
  state_->toChild = input[1];
  state_->fromChild = output[0];
  // After a failed spawn, our ends are closed too, so Write and Read fail at once.
  if (state_->pid <= 0) {
    CloseFd(state_->toChild);
    CloseFd(state_->fromChild);
  }
}

ChildProcess::Platform::~Platform() {
  // Running reaps a child that has exited, so only a live one is killed, and waitpid then reaps it
  // so no zombie stays.
  if (Running()) {
    kill(state_->pid, SIGKILL);
    int status = 0;
    waitpid(state_->pid, &status, 0);
  }
  CloseFd(state_->toChild);
  CloseFd(state_->fromChild);
}

bool ChildProcess::Platform::Started() const { return state_->pid > 0; }

bool ChildProcess::Platform::Write(const char* data, std::size_t size) {
  // A program that ended must not end this one with SIGPIPE.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  // SIGPIPE is ignored only for this write, and the previous handling comes back after it. A
  // closed pipe then makes write fail, which ends the loop with false.
  sigaction(SIGPIPE, &ignore, &previous);
  bool written = state_->toChild >= 0;
  while (written && size > 0) {
    const ssize_t count = write(state_->toChild, data, size);
    // EINTR retries the write, and a partial write advances data and size until everything is
    // written.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return written;
}

void ChildProcess::Platform::CloseInput() { CloseFd(state_->toChild); }

std::size_t ChildProcess::Platform::Read(char* data, std::size_t capacity) {
  // A closed or never-opened pipe reads as the end of the output.
  if (state_->fromChild < 0) return 0;
  for (;;) {
    const ssize_t count = read(state_->fromChild, data, capacity);
    if (count < 0 && errno == EINTR) continue;
    // An error other than EINTR counts as the end of the output, as a read of 0 does.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }
}

bool ChildProcess::Platform::Running() {
  if (state_->pid <= 0 || state_->exited) return false;
  int status = 0;
  // WNOHANG answers 0 while the child runs, and any answer other than its pid counts as still
  // running.
  if (waitpid(state_->pid, &status, WNOHANG) != state_->pid) return true;
  // Once the child is reaped, exited keeps later calls from waiting on a pid that is gone.
  state_->Reap(status);
  return false;
}

int ChildProcess::Platform::Wait() {
  if (state_->pid > 0 && !state_->exited) {
    int status = 0;
    while (waitpid(state_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    state_->Reap(status);
  }
  // A child that never started answers State's default of -1.
  return state_->exitCode;
}

// A terminal here takes the UTF-8 bytes as they are: nothing to change.
struct TConsoleText::Platform {};
TConsoleText::TConsoleText() = default;
TConsoleText::~TConsoleText() = default;

}  // namespace os
