// What the Qt widget set shows of itself to a host (and its tests): the rest
// of the library is hidden.
#pragma once

#define PVQT_API __attribute__((visibility("default")))
