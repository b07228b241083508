// The Windows headers as corvane's Win32 part uses them: Unicode and no
// min/max macros.  Include this instead of <windows.h>.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
