// What pvwin32widgets.dll exports, and what its users import from it.
#pragma once

#ifdef PVWIN32_BUILDING
#define PVWIN32_API __declspec(dllexport)
#else
#define PVWIN32_API __declspec(dllimport)
#endif
