// Readable text for the slots of a call record, for the module's call log.
#pragma once

#include <string>

#include "gui/tree_view.h"

namespace pvdemo {

// Null, the host's hint window class by its class name, or a bare address: a
// class reference cannot be checked, so only the one the host registered is read.
std::string DescribeHintClass(const void* hintClass);

// Null; a live component as its class and component name (TScreen "Screen");
// a live tree node as its position key and caption; else a bare address.
std::string DescribeObject(const void* object);

// Null, or the text in double quotes.
std::string DescribeText(const char* text);

}  // namespace pvdemo
