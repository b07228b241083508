/*
 * Carries line-based talk with a child program over the platform layer. Writes go straight
 * through, while reads pull chunks of up to 4096 bytes into buffer_. ReadLine cuts one line at a
 * time from buffer_, and ReadAll takes everything that is left. RunProcess closes the input first,
 * then drains all output, then waits, so the program sees its input end and never stalls on a full
 * output pipe.
 */
#include "os/child_process.h"

#include <utility>

#include "os/child_process_platform.h"

namespace os {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) : ChildProcess(arguments, Options{}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const Options& options)
    : platform_(std::make_unique<Platform>(arguments, options)) {}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Started() const { return platform_->Started(); }

bool ChildProcess::WriteLine(const std::string& text) {
  // The text and its line end go out in a single Write call.
  const std::string line = text + "\n";
  return platform_->Write(line.data(), line.size());
}

void ChildProcess::CloseInput() { platform_->CloseInput(); }

bool ChildProcess::Fill() {
  char chunk[4096];
  const std::size_t read = platform_->Read(chunk, sizeof chunk);
  // A read of 0 appends nothing, and buffer_ keeps any unfinished line for the next call.
  buffer_.append(chunk, read);
  return read > 0;
}

std::string ChildProcess::ReadLine() {
  for (;;) {
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      // Drops a carriage return, so "ok\r\n" gives "ok".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    // At the end of the output, the unterminated rest comes back whole and buffer_ is emptied, so
    // later calls answer "".
    if (!Fill()) return std::exchange(buffer_, {});
  }
}

std::string ChildProcess::ReadAll() {
  while (Fill()) {
  }
  return std::exchange(buffer_, {});
}

bool ChildProcess::Running() { return platform_->Running(); }

int ChildProcess::Wait() { return platform_->Wait(); }

ProcessResult RunProcess(const std::vector<std::string>& arguments, const ChildProcess::Options& options) {
  ChildProcess process(arguments, options);
  ProcessResult result;
  // A program that never started gives exit code -1 and empty output.
  if (!process.Started()) return result;
  process.CloseInput();
  result.output = process.ReadAll();
  result.exitCode = process.Wait();
  return result;
}

}  // namespace os
