// A program run as a process of its own, talked to through its standard input
// and output; killed when the object goes while it still runs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace os {

class ChildProcess {
 public:
  struct Options {
    // Where the program runs; empty: this process's folder.
    std::filesystem::path workingFolder;
    // Standard error goes where standard output goes (else it stays this process's).
    bool mergeErrorIntoOutput = false;
  };

  // arguments[0] is the program's path.  Started() tells whether it runs.
  explicit ChildProcess(const std::vector<std::string>& arguments);
  ChildProcess(const std::vector<std::string>& arguments, const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const;
  // One line to the program's standard input; false once it cannot take it.
  bool WriteLine(const std::string& text);
  // Ends the program's standard input.
  void CloseInput();
  // The next line of its output without the line end; empty at the end of it.
  std::string ReadLine();
  // Everything it writes until it closes its output.
  std::string ReadAll();
  bool Running();
  // Waits for the end: the exit code, or -1 when it was killed or never ran.
  int Wait();

  // What a platform provides: start, pipe ends, state and end of a process.
  class Platform;

 private:
  // Reads into buffer_ once; false at the end of the output.
  bool Fill();

  std::unique_ptr<Platform> platform_;
  std::string buffer_;
};

// Runs the program to its end and answers its exit code and all of its output.
struct ProcessResult {
  int exitCode = -1;
  std::string output;
};
ProcessResult RunProcess(const std::vector<std::string>& arguments, const ChildProcess::Options& options);

}  // namespace os
