// The one guard that stops an exception of any type.
//
// Only code whose caller cannot take an exception stops them all: the
// library's exports (a C host calls them), a call into a module's procedure
// (which may raise anything), the loader's entry points, and the code a
// toolkit calls, an event handler or a window procedure.  Each runs its body
// through CatchAll and decides what a failure means there.  Everywhere else
// code catches only the exception types it expects, or lets them rise to one
// of these.
#pragma once

#include <concepts>
#include <exception>
#include <string_view>

namespace support {

namespace catch_all_detail {

template <class OnFailure>
void Tell(OnFailure& onFailure, std::string_view cause) noexcept {
  try {
    onFailure(cause);
  } catch (...) {
    // A handler without memory for the cause leaves it untold; the failure stands.
  }
}

}  // namespace catch_all_detail

// Runs `body`; true when it ended normally.  An exception that leaves it is
// stopped, and `onFailure` hears its text: what() of a std::exception, a fixed
// text for anything else.  The text lives only during the call.
template <class Body, class OnFailure>
  requires std::invocable<Body&> && std::invocable<OnFailure&, std::string_view>
bool CatchAll(Body&& body, OnFailure&& onFailure) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    catch_all_detail::Tell(onFailure, error.what());
  } catch (...) {
    catch_all_detail::Tell(onFailure, "an exception that is no std::exception");
  }
  return false;
}

}  // namespace support
