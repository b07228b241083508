/*
 * Writes each character to the wrapped stream at once and collects it into a line. Each whole
 * line, newline included, goes to the transcript sink; a trailing partial line is not sent.
 */
#include "host/corvane/transcript_tee.h"

#include <utility>

namespace corvane {

TranscriptTee::TranscriptTee(std::ostream& out, LineSink toTranscript)
    : out_(out), toTranscript_(std::move(toTranscript)) {}

int TranscriptTee::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  out_.put(static_cast<char>(c));
  line_.push_back(static_cast<char>(c));
  if (c == '\n') {
    toTranscript_(line_);
    line_.clear();
  }
  return c;
}

int TranscriptTee::sync() {
  out_.flush();
  return 0;
}

}  // namespace corvane
