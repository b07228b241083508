/*
 * Checks components: an owner destroys what it owns, names are validated and kept unique per owner
 * ignoring case, and ownership can be moved or released. It also checks the registry of live
 * objects that IsLive and LiveAs consult, and that references between components are cleared when
 * one of them is destroyed. Probe and WitnessControl record what happens during destruction, in a
 * journal and in a counter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/tree_view.h"
#include "abi/cvsharemem.h"

namespace gui {
namespace {

// A component that records its destruction in a shared journal.
class Probe : public TComponent {
 public:
  Probe(TComponent* owner, std::string label, std::vector<std::string>& journal)
      : TComponent(owner), label_(std::move(label)), journal_(journal) {}
  // The destructor body runs before TComponent's own destructor destroys the owned components, so
  // an owner is journaled before its children.
  ~Probe() override { journal_.push_back(label_); }

 private:
  std::string label_;
  std::vector<std::string>& journal_;
};

TEST(ComponentOwnership, OwnerDestroysOwnedComponentsLastCreatedFirst) {
  std::vector<std::string> journal;
  // Counting from the current total keeps other live objects out of it; the four probes add
  // exactly 4.
  const std::size_t liveBefore = CVLiveObjectCount();
  auto* owner = new Probe(nullptr, "owner", journal);
  auto* first = new Probe(owner, "first", journal);
  new Probe(first, "first.child", journal);
  new Probe(owner, "second", journal);
  EXPECT_EQ(CVLiveObjectCount(), liveBefore + 4);

  delete owner;
  // Owner first (its body runs first), then its components last-created first, and first.child
  // after first for the same reason.
  EXPECT_EQ(journal, (std::vector<std::string>{"owner", "second", "first", "first.child"}));
  EXPECT_EQ(CVLiveObjectCount(), liveBefore);
}

TEST(ComponentOwnership, ComponentDestroyedAloneLeavesItsOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  b->SetName("B");
  auto* c = new TComponent(&owner);

  // Deleting b takes it off the owner's list, so c moves from index 2 to index 1.
  delete b;
  ASSERT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(owner.Components(1), c);
  EXPECT_EQ(c->ComponentIndex(), 1);
  EXPECT_EQ(owner.FindComponent("B"), nullptr);
  // Indexes past either end raise rather than answer null.
  EXPECT_THROW(owner.Components(2), EListError);
  EXPECT_THROW(owner.Components(-1), EListError);
}

TEST(ComponentOwnership, InsertComponentMovesOwnershipAndRemoveComponentReleasesIt) {
  TComponent first(nullptr);
  TComponent second(nullptr);
  auto* moved = new TComponent(&first);
  moved->SetName("Moved");

  // Inserting into second takes the component off first's list, and the lookup below ignores case.
  second.InsertComponent(moved);
  EXPECT_EQ(moved->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.FindComponent("moved"), moved);

  // After RemoveComponent nothing owns the component, so the test deletes it itself.
  second.RemoveComponent(moved);
  EXPECT_EQ(moved->Owner(), nullptr);
  EXPECT_EQ(second.ComponentCount(), 0);
  delete moved;
}

TEST(ComponentOwnership, InsertComponentRefusesATakenNameAndChangesNothing) {
  TComponent first(nullptr);
  TComponent second(nullptr);
  auto* moved = new TComponent(&first);
  moved->SetName("Item");
  (new TComponent(&second))->SetName("ITEM");

  // "ITEM" clashes with "Item" ignoring case; the error comes before any list or owner changes.
  EXPECT_THROW(second.InsertComponent(moved), EComponentError);
  EXPECT_EQ(moved->Owner(), &first);
  EXPECT_EQ(first.ComponentCount(), 1);
  EXPECT_EQ(second.ComponentCount(), 1);
}

TEST(ComponentOwnership, AComponentCannotOwnItsOwner) {
  TComponent root(nullptr);
  auto* child = new TComponent(&root);
  // root owns child, so child may not own root, and root may not own itself.
  EXPECT_THROW(child->InsertComponent(&root), EComponentError);
  EXPECT_THROW(root.InsertComponent(&root), EComponentError);
  EXPECT_EQ(child->Owner(), &root);
}

struct NameCase {
  const char* name;
  bool valid;
};

class ComponentNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComponentNames, ValidNamesAreTakenInvalidOnesRaiseAndLeaveTheComponentUnnamed) {
  TComponent owner(nullptr);
  auto* fresh = new TComponent(&owner);
  auto* named = new TComponent(&owner);
  named->SetName("Before");

  if (GetParam().valid) {
    EXPECT_NO_THROW(fresh->SetName(GetParam().name));
    EXPECT_EQ(fresh->Name(), GetParam().name);
  } else {
    // A refused name leaves the old one: fresh stays unnamed and named keeps "Before".
    EXPECT_THROW(fresh->SetName(GetParam().name), EComponentError);
    EXPECT_EQ(fresh->Name(), "");
    EXPECT_THROW(named->SetName(GetParam().name), EComponentError);
    EXPECT_EQ(named->Name(), "Before");
  }
}

// Valid names start with a letter or underscore and go on with letters, digits or underscores;
// each invalid one breaks that with a leading digit, a space, a hyphen, a dot, a leading space, or
// bytes outside that set.
INSTANTIATE_TEST_SUITE_P(Table, ComponentNames,
                         ::testing::Values(NameCase{"Abc", true}, NameCase{"_x", true}, NameCase{"a1_B2", true},
                                           NameCase{"TvCommon", true}, NameCase{"PV110_12", true},
                                           NameCase{"1abc", false}, NameCase{"a b", false},
                                           NameCase{"a-b", false}, NameCase{"a.b", false},
                                           NameCase{"n\xC3\xA4me", false}, NameCase{" lead", false},
                                           NameCase{"-12", false}));

TEST(ComponentNamesInOwner, DuplicateIgnoringCaseRaisesAndLeavesUnnamed) {
  TComponent owner(nullptr);
  auto* first = new TComponent(&owner);
  first->SetName("Button1");
  auto* second = new TComponent(&owner);

  EXPECT_THROW(second->SetName("BUTTON1"), EComponentError);
  EXPECT_EQ(second->Name(), "");
  EXPECT_NO_THROW(first->SetName("BUTTON1"));  // renaming itself, another case
  EXPECT_EQ(first->Name(), "BUTTON1");
  EXPECT_NO_THROW(second->SetName(""));         // any number of unnamed components

  TComponent otherOwner(nullptr);
  auto* elsewhere = new TComponent(&otherOwner);
  EXPECT_NO_THROW(elsewhere->SetName("Button1"));  // names are unique per owner only
}

TEST(ComponentNamesInOwner, FindComponentIgnoresCaseAndAnswersTheFirstMatch) {
  TComponent owner(nullptr);
  auto* tree = new TComponent(&owner);
  tree->SetName("TvCommon");
  new TComponent(&owner);  // unnamed

  EXPECT_EQ(owner.FindComponent("tvcommon"), tree);
  EXPECT_EQ(owner.FindComponent("TVCOMMON"), tree);
  // A prefix does not match, and an empty name finds nothing even though an unnamed component is
  // present.
  EXPECT_EQ(owner.FindComponent("TvCommo"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(ComponentRegistry, MembershipFollowsLifetimeAndLiveAsChecksTheClass) {
  auto* owner = new TComponent(nullptr);
  auto* tree = new TRzTreeView(owner);
  auto* images = new TImageList(owner);
  const void* treeAddress = tree;
  int notAComponent = 0;

  EXPECT_TRUE(TComponent::IsLive(tree));
  // LiveAs answers the pointer only when it is registered and of the class or a descendant:
  // TRzTreeView passes as TTreeView and TControl, not as TImageList.
  EXPECT_EQ(LiveAs<TTreeView>(treeAddress), tree);
  EXPECT_EQ(LiveAs<TRzTreeView>(treeAddress), tree);
  EXPECT_EQ(LiveAs<TControl>(treeAddress), tree);
  EXPECT_EQ(LiveAs<TImageList>(treeAddress), nullptr);
  EXPECT_EQ(LiveAs<TImageList>(images), images);
  EXPECT_EQ(LiveAs<TComponent>(&notAComponent), nullptr);
  EXPECT_EQ(LiveAs<TComponent>(nullptr), nullptr);

  delete owner;
  // Deleting the owner destroyed the tree, and its address is no longer registered.
  EXPECT_FALSE(TComponent::IsLive(treeAddress));
  EXPECT_EQ(LiveAs<TTreeView>(treeAddress), nullptr);
}

// Records, while it is destroyed, whether the object that destroys it is still live.
class WitnessControl : public TControl {
 public:
  WitnessControl(TComponent* owner, const void* watched, int& liveSightings)
      : TControl(owner), watched_(watched), liveSightings_(liveSightings) {}
  ~WitnessControl() override {
    if (IsLive(watched_)) ++liveSightings_;
  }

 private:
  const void* watched_;
  int& liveSightings_;
};

TEST(ComponentRegistry, AnOwnerOrParentIsNoLongerLiveWhileItDestroysItsChildren) {
  int liveSightings = 0;
  auto* owner = new TComponent(nullptr);
  // The witness is owned by the object it watches, so it sees whether the owner has left the
  // registry before its children go.
  new WitnessControl(owner, owner, liveSightings);
  delete owner;

  auto* parent = new TPanel(nullptr);
  // Here the witness has no owner and is only parented, so it is the parent's destruction that
  // takes it.
  auto* child = new WitnessControl(nullptr, parent, liveSightings);
  child->SetParent(parent);
  delete parent;

  EXPECT_EQ(liveSightings, 0);
}

TEST(ComponentFreeNotification, ReferencesToADestroyedComponentAreCleared) {
  TComponent owner(nullptr);
  auto* tree = new TTreeView(&owner);
  auto* images = new TImageList(&owner);
  tree->SetImages(images);
  ASSERT_EQ(tree->Images(), images);

  delete images;
  // The tree's reference to the destroyed image list is cleared, not left pointing at freed
  // memory.
  EXPECT_EQ(tree->Images(), nullptr);

  // The other way round: the image list outlives the tree and forgets it.
  auto* laterImages = new TImageList(&owner);
  tree->SetImages(laterImages);
  delete tree;
  delete laterImages;  // would touch the tree if it still held a link to it
  // The tree and both image lists are gone from the owner's list.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

}  // namespace
}  // namespace gui
