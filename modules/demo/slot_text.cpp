/*
 * Turns call-record slots into log text. A class reference is read only when it is the host's own,
 * and an object only once the live registry knows it as a component or a tree node; anything else
 * shows as a bare address.
 */
#include "modules/demo/slot_text.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "gui/application.h"
#include "gui/component.h"
#include "abi/cvplatformapi.h"
#include "kit/address_text.h"
#include "kit/node_key.h"

namespace pvdemo {
namespace {

// "gui::TRzTreeView" -> "TRzTreeView".
std::string ClassNameOf(const gui::TComponent& component) {
  // The runtime allocates the demangled name with malloc, so it is released through free. When
  // demangling fails, the mangled name is used.
  const char* mangled = typeid(component).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                         &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const auto scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace

std::string DescribeHintClass(const void* hintClass) {
  if (hintClass == nullptr) return "null";
  if (hintClass == CVGetHintWinClass()) {
    const auto* descriptor = static_cast<const gui::TClassDescriptor*>(hintClass);
    return std::string("class ") + (descriptor->ClassName != nullptr ? descriptor->ClassName : "?");
  }
  return "class reference " + pavline::AddressText(hintClass) + " (not the host's)";
}

std::string DescribeObject(const void* object) {
  if (object == nullptr) return "null";
  // Tried as a component first, then as a tree node, whose position key comes from NodeKey.
  if (const gui::TComponent* component = gui::LiveAs<gui::TComponent>(object))
    return ClassNameOf(*component) + " \"" + component->Name() + "\"";
  if (const gui::TTreeNode* node = gui::LiveAs<gui::TTreeNode>(object))
    return "TTreeNode " + pavline::NodeKey(*node) + " \"" + node->Text() + "\"";
  return "unknown object " + pavline::AddressText(object);
}

std::string DescribeText(const char* text) { return text == nullptr ? "null" : "\"" + std::string(text) + "\""; }

}  // namespace pvdemo
