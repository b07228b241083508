// The expansion (or collapse) of a node that a toolkit's control asked the
// component for, and what became of the node meanwhile: the component's
// handlers (OnExpanding, OnCollapsing) may refuse, or delete the node, an
// ancestor, or the whole tree.  The toolkit tells the call of every node that
// goes while it runs, and learns afterwards whether its item may still be
// read.  Calls nest: a handler may make the control ask again.
#pragma once

#include <utility>

#include "gui/tree_view.h"

namespace gui {

struct TExpansionOutcome {
  bool gone = false;     // the node went (its item must not be read)
  bool refused = false;  // the node is not as the control asked
};

class TExpansionCall {
 public:
  // Runs `call`, which expands (collapses) `node` on the component.
  template <class Call>
  TExpansionOutcome Run(TTreeNode& node, bool expand, Call&& call) {
    const TTreeNode* outerNode = std::exchange(node_, &node);
    const bool outerGone = std::exchange(gone_, false);
    call();
    TExpansionOutcome outcome;
    outcome.gone = gone_;
    outcome.refused = !outcome.gone && node.Expanded() != expand;
    node_ = outerNode;
    gone_ = outerGone;
    return outcome;
  }

  // The node of the call under way, or null.
  const TTreeNode* Node() const { return node_; }
  // `node` (with its subtree) is about to go.
  void NodeRemoving(const TTreeNode& node) {
    if (node_ != nullptr && (node_ == &node || node_->HasAsParent(&node))) gone_ = true;
  }
  // Every node goes (a reset, or the tree itself).
  void AllGone() {
    if (node_ != nullptr) gone_ = true;
  }

 private:
  const TTreeNode* node_ = nullptr;
  bool gone_ = false;
};

}  // namespace gui
