// What a windowed host prints goes to standard output and, line by line, to
// its window's transcript.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace corvane {

class TranscriptTee final : public std::streambuf {
 public:
  using LineSink = std::function<void(const std::string& line)>;

  // `toTranscript` hears every whole line, its newline included.
  TranscriptTee(std::ostream& out, LineSink toTranscript);

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  std::ostream& out_;
  LineSink toTranscript_;
  std::string line_;
};

}  // namespace corvane
