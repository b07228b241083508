// Exceptions the component layer raises for misuse at its boundary.
#pragma once

#include <stdexcept>

namespace gui {

// An invalid or duplicate component name.
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside a list, e.g. a tree node position past the last node.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// An operation that the object's state forbids (a control made its own parent,
// an image of the wrong size).
class EInvalidOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace gui
