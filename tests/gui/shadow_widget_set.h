// A widget set that presents every control as a record and every tree view as
// a shadow tree kept only from the mirror calls.  Comparing the shadow with
// the component tree shows whether the calls tell a widget set everything, in
// an order it can follow (each "...ing" call is checked against the tree as it
// still is, each "...ed" call against the tree as it is now).
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/forms.h"
#include "gui/tree_view.h"
#include "gui/widget_set.h"

namespace gui::testing {

// Keeps one Presentation per control handle. The tree mirror calls are checked as pairs: each
// "...ing" call records in pending_ what it expects, and the matching "...ed" call must confirm
// it. Protocol errors are collected in failures_ rather than stopping the test.
class ShadowWidgetSet : public IWidgetSet {
 public:
  // A copy of one node: the node pointer is kept only to check identity against the tree, and
  // children are held by value as unique_ptr.
  struct Row {
    TTreeNode* node = nullptr;
    std::string text;
    int image = -1;
    int selectedImage = -1;
    bool expanded = false;
    std::vector<std::unique_ptr<Row>> children;
  };
  // changes counts every ControlChanged call for the control; rows and selected are filled only
  // for tree views.
  struct Presentation {
    TWidgetKind kind = wkContainer;
    std::string name;
    std::vector<std::unique_ptr<Row>> rows;  // tree views only
    TTreeNode* selected = nullptr;
    int changes = 0;
  };

  // Differs from the mirror shadow control's row height on purpose, so tests can tell which widget
  // set answered.
  static constexpr int kRowHeight = 20;

  // ---- Presentations ------------------------------------------------------------
  void* CreateHandle(TWinControl& control, TWidgetKind kind) override {
    // The handle returned is this Presentation's own address, and DestroyHandle checks that it
    // comes back unchanged.
    auto presentation = std::make_unique<Presentation>();
    presentation->kind = kind;
    presentation->name = control.Name();
    if (kind == wkTreeView) {
      auto& tree = static_cast<TTreeView&>(control);
      // Items() is walked in full but only top-level nodes are copied, because Copy brings each
      // node's whole subtree along.
      for (int i = 0; i < tree.Items().Count(); ++i) {
        TTreeNode* node = tree.Items().Item(i);
        if (node->Parent() == nullptr) presentation->rows.push_back(Copy(*node));
      }
      // The selection is copied as it stands at creation, without any mirror call.
      presentation->selected = tree.Selected();
    }
    // Entries read like "create tree Name", where the kind comes from Kind().
    log.push_back("create " + Kind(kind) + " " + control.Name());
    void* handle = presentation.get();
    presentations_[&control] = std::move(presentation);
    return handle;
  }
  // Refuses both a control it never presented and a handle belonging to another presentation,
  // recording a failure in either case.
  void DestroyHandle(TWinControl& control, void* handle) override {
    auto found = presentations_.find(&control);
    if (found == presentations_.end() || found->second.get() != handle) {
      Fail("destroying an unknown presentation");
      return;
    }
    log.push_back("destroy " + Kind(found->second->kind) + " " + found->second->name);
    presentations_.erase(found);
  }
  // Every change is counted, but only caption changes are logged, as "caption Name".
  void ControlChanged(TWinControl& control, TControlChange change) override {
    Presentation& presentation = Of(control);
    ++presentation.changes;
    if (change == ccCaption) log.push_back("caption " + control.Name());
  }

  // ---- Tree mirror ----------------------------------------------------------------
  void TreeNodeInserting(TTreeView& tree, TTreeNode* parent, int index) override {
    // Only one change may be open at a time; nested or overlapping changes are reported.
    Expect(pending_.empty(), "insert inside another change");
    auto& rows = RowsOf(tree, parent);
    // index may equal the row count, which means appending after the last sibling.
    Expect(index >= 0 && index <= static_cast<int>(rows.size()), "insert index out of range");
    pending_ = "insert";
    pendingParent_ = parent;
    pendingIndex_ = index;
  }
  void TreeNodeInserted(TTreeView& tree, TTreeNode& node) override {
    Expect(pending_ == "insert", "inserted without inserting");
    pending_.clear();
    // After insertion the node must sit exactly where the "...ing" call said, under the same
    // parent and at the same index.
    Expect(node.Parent() == pendingParent_ && node.Index() == pendingIndex_, "inserted elsewhere");
    auto& rows = RowsOf(tree, pendingParent_);
    // Copy takes the node's subtree as it is now, so a node inserted with children brings their
    // rows too.
    rows.insert(rows.begin() + pendingIndex_, Copy(node));
    ++mirrorCalls;
  }
  // Checked against the tree as it still is: the node's current index must find its own row in the
  // shadow.
  void TreeNodeRemoving(TTreeView& tree, TTreeNode& node) override {
    Expect(pending_.empty(), "remove inside another change");
    auto& rows = RowsOf(tree, node.Parent());
    const int index = node.Index();
    Expect(index < static_cast<int>(rows.size()) && rows[index]->node == &node, "removing a row the shadow lacks");
    pending_ = "remove";
    pendingParent_ = node.Parent();
    pendingIndex_ = index;
  }
  // The node may already be gone, so the parent and index passed in must equal those recorded by
  // TreeNodeRemoving.
  void TreeNodeRemoved(TTreeView& tree, TTreeNode* parent, int index) override {
    Expect(pending_ == "remove" && parent == pendingParent_ && index == pendingIndex_, "removed elsewhere");
    pending_.clear();
    auto& rows = RowsOf(tree, parent);
    rows.erase(rows.begin() + index);
    ++mirrorCalls;
  }
  // The shadow is moved during the "...ing" call, because the node's old parent and index can only
  // be read before the move.
  void TreeNodeMoving(TTreeView& tree, TTreeNode& node, TTreeNode* newParent, int index) override {
    Expect(pending_.empty(), "move inside another change");
    auto& from = RowsOf(tree, node.Parent());
    const int oldIndex = node.Index();
    Expect(oldIndex < static_cast<int>(from.size()) && from[oldIndex]->node == &node, "moving a row the shadow lacks");
    // The target index counts positions before the node leaves its old list.
    Expect(index >= 0 && index <= static_cast<int>(RowsOf(tree, newParent).size()), "move target out of range");
    std::unique_ptr<Row> row = std::move(from[oldIndex]);
    from.erase(from.begin() + oldIndex);
    auto& to = RowsOf(tree, newParent);
    // Example: rows [A,B,C,D], moving B (old index 1) to index 3 under the same parent leaves
    // [A,C,D] after the erase; index becomes 2, giving [A,C,B,D]. TreeNodeMoved then expects
    // node.Index() to equal 2.
    if (&to == &from && index > oldIndex) --index;
    to.insert(to.begin() + index, std::move(row));
    pending_ = "move";
    pendingParent_ = newParent;
    pendingIndex_ = index;
  }
  // The shadow is already updated, so this only confirms that the node ended up where the move
  // said.
  void TreeNodeMoved(TTreeView&, TTreeNode& node) override {
    Expect(pending_ == "move" && node.Parent() == pendingParent_ && node.Index() == pendingIndex_, "moved elsewhere");
    pending_.clear();
    ++mirrorCalls;
  }
  // Changes within a batch are not checked one by one; the end of the batch reloads everything
  // instead.
  void TreeNodesChanging(TTreeView&) override {
    Expect(pending_.empty(), "batch inside another change");
    pending_ = "batch";
  }
  void TreeNodesChanged(TTreeView& tree) override {
    Expect(pending_ == "batch", "batch end without start");
    pending_.clear();
    // Rebuilds all rows and the selection from the tree, so whatever happened inside the batch is
    // taken as given.
    Reload(tree);
    ++mirrorCalls;
  }
  void TreeClearing(TTreeView&) override {
    Expect(pending_.empty(), "clear inside another change");
    pending_ = "clear";
  }
  void TreeCleared(TTreeView& tree) override {
    // By the time the clear is reported, the tree must be empty.
    Expect(pending_ == "clear" && tree.Items().Count() == 0, "cleared without clearing");
    pending_.clear();
    Of(tree).rows.clear();
    Of(tree).selected = nullptr;
    ++mirrorCalls;
  }
  // Node changes come without an "...ing" call; a node whose row cannot be found is recorded as a
  // failure by RowOf and then ignored.
  void TreeNodeChanged(TTreeView& tree, TTreeNode& node, TNodeChange change) override {
    Row* row = RowOf(tree, node);
    if (row == nullptr) return;
    switch (change) {
      case ncText: row->text = node.Text(); break;
      case ncImages:
        row->image = node.ImageIndex();
        row->selectedImage = node.SelectedIndex();
        break;
      case ncExpanded: row->expanded = node.Expanded(); break;
    }
    ++mirrorCalls;
  }
  // Stored exactly as passed; Difference later compares it with tree.Selected().
  void TreeSelectionChanged(TTreeView& tree, TTreeNode* node) override {
    Of(tree).selected = node;
    ++mirrorCalls;
  }

  // ---- Metrics and popups -----------------------------------------------------------
  int TreeRowHeight(const TTreeView&) const override { return kRowHeight; }
  // Rows are numbered from the top with a fixed scroll offset of one row, so
  // answers differ from the headless row model.
  TTreeNode* TreeNodeAt(const TTreeView& tree, TPoint point) const override {
    // Example: Y = 25 gives row 2; the loop counts down past two visible nodes and answers the
    // third. A point below the last visible row answers null.
    int row = point.Y / kRowHeight + 1;
    for (TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNextVisible())
      if (row-- == 0) return node;
    return nullptr;
  }
  int TreeRowTop(const TTreeView& tree, const TTreeNode& node) const override {
    int row = -1;
    // Counts the visible nodes before node, starting from -1: the first node's top is -20 and the
    // third node's is 20, which agrees with TreeNodeAt mapping Y = 20 to the third node.
    for (const TTreeNode* visible = tree.Items().GetFirstNode(); visible != &node; visible = visible->GetNextVisible()) ++row;
    return row * kRowHeight;
  }
  // Counts each popup and never picks an entry, so no handler runs.
  TTBCustomItem* PopupMenu(TTBPopupMenu&, TPoint) override {
    ++popups;
    return nullptr;
  }

  // ---- What the tests read ------------------------------------------------------------
  bool Presents(const TWinControl& control) const { return presentations_.count(&control) != 0; }
  std::size_t PresentationCount() const { return presentations_.size(); }

  // Empty when the shadow of `tree` equals the tree: structure, captions,
  // images, expanded state and selection.
  std::string Difference(const TTreeView& tree) const {
    // Compares only at this moment; failures_ is never cleared, so a protocol error from any
    // earlier call shows up in every later Difference.
    auto found = presentations_.find(&tree);
    if (found == presentations_.end()) return "not presented";
    std::ostringstream out;
    std::vector<const TTreeNode*> top;
    // Top-level nodes are collected by walking siblings from the first node, matching the order in
    // which Reload builds rows.
    for (const TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->getNextSibling())
      top.push_back(node);
    Compare(found->second->rows, top, out, "top");
    if (found->second->selected != tree.Selected()) out << "selection differs; ";
    out << failures_;
    return out.str();
  }

  // Creation, destruction and caption entries, in call order.
  std::vector<std::string> log;
  // Counts completed calls only: each "...ed" call, each node change that found its row, and each
  // selection change.
  int mirrorCalls = 0;
  int popups = 0;

 private:
  // wkContainer breaks out of the switch to the shared "container" answer after it.
  static std::string Kind(TWidgetKind kind) {
    switch (kind) {
      case wkForm: return "form";
      case wkPanel: return "panel";
      case wkFrame: return "frame";
      case wkTreeView: return "tree";
      case wkContainer: break;
    }
    return "container";
  }
  // A deep, recursive copy of the node and every descendant as they are at the moment of the call.
  static std::unique_ptr<Row> Copy(TTreeNode& node) {
    auto row = std::make_unique<Row>();
    row->node = &node;
    row->text = node.Text();
    row->image = node.ImageIndex();
    row->selectedImage = node.SelectedIndex();
    row->expanded = node.Expanded();
    for (int i = 0; i < node.Count(); ++i) row->children.push_back(Copy(*node.Item(i)));
    return row;
  }
  // Top-level nodes are found through sibling links here, rather than by filtering all items as
  // CreateHandle does.
  void Reload(TTreeView& tree) {
    Presentation& presentation = Of(tree);
    presentation.rows.clear();
    for (TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->getNextSibling())
      presentation.rows.push_back(Copy(*node));
    presentation.selected = tree.Selected();
  }
  // A count mismatch is reported and the comparison stops descending at that level; the path is
  // built from captions, for example "top/A/A1".
  static void Compare(const std::vector<std::unique_ptr<Row>>& rows, const std::vector<const TTreeNode*>& nodes,
                      std::ostringstream& out, const std::string& where) {
    if (rows.size() != nodes.size()) {
      out << where << ": " << rows.size() << " rows for " << nodes.size() << " nodes; ";
      return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& row = *rows[i];
      const TTreeNode& node = *nodes[i];
      const std::string here = where + "/" + node.Text();
      if (row.node != &node) out << here << ": another node; ";
      if (row.text != node.Text()) out << here << ": caption " << row.text << "; ";
      if (row.image != node.ImageIndex() || row.selectedImage != node.SelectedIndex()) out << here << ": images; ";
      if (row.expanded != node.Expanded()) out << here << ": expanded " << row.expanded << "; ";
      std::vector<const TTreeNode*> children;
      for (int c = 0; c < node.Count(); ++c) children.push_back(node.Item(c));
      Compare(row.children, children, out, here);
    }
  }
  // An unknown control records a failure and gets one shared static Presentation, so writes to it
  // go nowhere near any real control.
  Presentation& Of(const TWinControl& control) {
    auto found = presentations_.find(&control);
    if (found == presentations_.end()) {
      Fail("a call for a control without presentation");
      static Presentation none;
      return none;
    }
    return *found->second;
  }
  // Finds a row by first resolving the node's parent chain up to the top, so a missing ancestor
  // makes the whole lookup fail.
  Row* RowOf(TTreeView& tree, TTreeNode& node) {
    if (node.Parent() == nullptr) {
      for (auto& row : Of(tree).rows)
        if (row->node == &node) return row.get();
      Fail("a change of a top-level node the shadow lacks");
      return nullptr;
    }
    Row* parent = RowOf(tree, *node.Parent());
    if (parent == nullptr) return nullptr;
    for (auto& row : parent->children)
      if (row->node == &node) return row.get();
    Fail("a change of a node the shadow lacks");
    return nullptr;
  }
  // When the parent's row is missing, RowOf has already recorded the failure and a shared static
  // empty list is returned.
  std::vector<std::unique_ptr<Row>>& RowsOf(TTreeView& tree, TTreeNode* parent) {
    if (parent == nullptr) return Of(tree).rows;
    Row* row = RowOf(tree, *parent);
    static std::vector<std::unique_ptr<Row>> none;
    return row != nullptr ? row->children : none;
  }
  // Failures never throw; they only accumulate for Difference to report.
  void Expect(bool condition, const char* what) {
    if (!condition) Fail(what);
  }
  // Entries are separated by "; " so several failures stay readable in one string.
  void Fail(const std::string& what) { failures_ += what + "; "; }

  // Keyed by control address; each value is the object whose address served as the handle.
  std::map<const TWinControl*, std::unique_ptr<Presentation>> presentations_;
  // Empty when no change is open; otherwise "insert", "remove", "move", "batch" or "clear".
  std::string pending_;
  // The parent and index announced by the open "...ing" call, for the matching "...ed" call to
  // check.
  TTreeNode* pendingParent_ = nullptr;
  int pendingIndex_ = -1;
  std::string failures_;
};

}  // namespace gui::testing
