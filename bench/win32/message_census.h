// What tree controls are told while a step runs: every message sent to a
// SysTreeView32 window of this thread, and every notification such a window
// sends its parent, counted by kind with the time spent inside each kind (its
// own: the messages nested in it are taken out).  Thread hooks see them all
// and slow every message down, so a census runs in a pass of its own, never
// in a timed one.  Posted messages are not seen: they are few (a widget set's
// "batch over" note), and their work shows in what they send.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pvbench {

struct TMessageTally {
  std::uint64_t count = 0;
  double ownSeconds = 0;
};

class TMessageCensus {
 public:
  // Starts counting on the calling thread; one census at a time.
  TMessageCensus();
  ~TMessageCensus();
  TMessageCensus(const TMessageCensus&) = delete;
  TMessageCensus& operator=(const TMessageCensus&) = delete;

  // By kind: "TVM_INSERTITEMW", "WM_SETREDRAW", "notify TVN_DELETEITEMW"...
  const std::map<std::string, TMessageTally>& Tallies() const { return tallies_; }
  // Wall time since the census started.
  double ElapsedSeconds() const;

 private:
  struct Frame {
    HWND window;
    UINT message;
    LPARAM lParam;
    std::string kind;
    LONGLONG start;
    LONGLONG nested;  // ticks spent in counted messages inside this one
  };
  static LRESULT CALLBACK BeforeSend(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK AfterSend(int code, WPARAM wParam, LPARAM lParam);
  void Enter(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Leave(HWND window, UINT message, LPARAM lParam);

  HHOOK before_ = nullptr;
  HHOOK after_ = nullptr;
  LONGLONG started_ = 0;
  double secondsPerTick_ = 0;
  std::map<std::string, TMessageTally> tallies_;
  std::vector<Frame> open_;
};

}  // namespace pvbench
