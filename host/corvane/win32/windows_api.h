// <windows.h> as corvane's Win32 part uses it: without the min/max macros,
// which would shadow std::min and std::max.  The code calls the wide (W)
// functions by name.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
