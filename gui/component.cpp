/*
 * Implements the component model: lifetime registration in the process-wide registry, ownership,
 * names, and free notifications. Construction registers the object, then attaches it to its owner.
 * Destruction unregisters the object, notifies its free-notification peers, destroys its owned
 * components, and detaches it from its owner, in that order. Owner and owned point at each other
 * through owner_ and components_. Free-notification pairs are recorded on both sides, and either
 * side erases itself from the other. A module-local set records what this module constructed, so
 * that ComponentsLentOut can find those objects.
 */
#include "gui/component.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "abi/cvsharemem.h"

namespace gui {

namespace {

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// These helpers are ASCII-only and do not depend on the C locale; bytes outside A–Z pass through
// unchanged.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The components this copy of the layer constructed.  Constructors and
// destructors always run in the copy that holds the class's code, so the set
// is this module's own.
std::unordered_set<const TComponent*>& ModuleComponents() {
  static std::unordered_set<const TComponent*> components;
  return components;
}

// Removes the first match only; does nothing when the component is absent.
void Erase(std::vector<TComponent*>& list, const TComponent* component) {
  auto found = std::find(list.begin(), list.end(), component);
  if (found != list.end()) list.erase(found);
}

}  // namespace

TObject::~TObject() = default;

// Null is rejected before the registry is asked; any nonzero reply counts as live.
bool TObject::IsLive(const void* pointer) { return pointer != nullptr && CVIsLiveObject(pointer) != 0; }

void TObject::RegisterLive() const { CVRegisterObject(static_cast<const void*>(this)); }

void TObject::UnregisterLive() const { CVUnregisterObject(static_cast<const void*>(this)); }

bool SameText(std::string_view a, std::string_view b) {
  // For example, "Button1" and "BUTTON1" match, while non-ASCII bytes must be equal exactly.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool TComponent::IsValidIdent(std::string_view name) {
  // An empty name is not an identifier; SetName allows it separately. For example, "_a1" passes
  // and "1a" fails.
  if (name.empty() || !(IsAsciiLetter(name.front()) || name.front() == '_')) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; });
}

TComponent::TComponent(TComponent* owner) {
  // Registration comes before attaching, so the owner's opInsert Notification already sees a live
  // component.
  RegisterLive();
  ModuleComponents().insert(this);
  if (owner != nullptr) owner->AttachOwned(this);
}

TComponent::~TComponent() {
  // Destroying is guarded by destroying_, so the call here does nothing when a derived destructor
  // has already made it.
  Destroying();
  SendFreeNotifications();
  DestroyComponents();
  if (owner_ != nullptr) owner_->DetachOwned(this);
}

void TComponent::DestroyComponents() {
  // Each component leaves the list before it is destroyed, so it never reaches
  // back into a half-emptied owner.
  while (!components_.empty()) {
    // Taking the back entry destroys components in reverse order of attachment.
    TComponent* last = components_.back();
    DetachOwned(last);
    delete last;
  }
}

void TComponent::Destroying() {
  if (destroying_) return;
  destroying_ = true;
  assert(IsLive(this) && "a component is registered from construction to destruction");
  UnregisterLive();
  ModuleComponents().erase(this);
}

void TComponent::SetName(std::string_view name) {
  // The check is exact, so renaming "a" to "A" still goes through ValidateRename, which skips the
  // component itself.
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name)) {
    throw EComponentError("\"" + std::string(name) + "\" is not a valid component name");
  }
  // The owner validates before assignment, so a throw leaves name_ unchanged.
  if (owner_ != nullptr) owner_->ValidateRename(this, name);
  name_ = name;
}

void TComponent::ValidateRename(const TComponent* component, std::string_view newName) const {
  // Empty names never clash, so any number of unnamed components may share one owner.
  if (newName.empty()) return;
  for (const TComponent* other : components_) {
    if (other != component && SameText(other->name_, newName)) {
      throw EComponentError("A component named " + std::string(newName) + " already exists");
    }
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw EListError("Component index out of bounds (" + std::to_string(index) + ")");
  }
  return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  const auto& siblings = owner_->components_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (SameText(component->name_, name)) return component;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr || component->owner_ == this) return;
  // Walks up the owner chain from this. If `component` is this component or any of its owners, the
  // ownership would form a cycle.
  for (const TComponent* ancestor = this; ancestor != nullptr; ancestor = ancestor->owner_) {
    if (ancestor == component) throw EComponentError("A component cannot own itself or its owner");
  }
  // The name is checked before any detaching, so a clash leaves both owners unchanged.
  ValidateRename(component, component->name_);
  if (component->owner_ != nullptr) component->owner_->DetachOwned(component);
  AttachOwned(component);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component != nullptr && component->owner_ == this) DetachOwned(component);
}

void TComponent::AttachOwned(TComponent* component) {
  assert(component->owner_ == nullptr && "a component has one owner at a time");
  assert(std::find(components_.begin(), components_.end(), component) == components_.end());
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, opInsert);
}

void TComponent::DetachOwned(TComponent* component) {
  assert(component->owner_ == this && "only the owner's list holds a component");
  // The notification is sent while the link still stands, so Notification still sees the component
  // in components_ with this component as owner.
  Notification(component, opRemove);
  Erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  // Both lists always change together, so checking one side is enough to keep the pair from being
  // added twice.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) return;
  Erase(freeNotifies_, component);
  Erase(component->freeNotifies_, this);
}

void TComponent::SendFreeNotifications() {
  while (!freeNotifies_.empty()) {
    // The pair is removed on both sides before the notification, so a handler that calls
    // RemoveFreeNotification finds nothing left to remove.
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, opRemove);
  }
}

void TComponent::Notification(TComponent*, TOperation) {}

std::vector<TComponent*> ComponentsLentOut() {
  const auto& own = ModuleComponents();
  std::vector<TComponent*> lent;
  // A component counts as lent out when its owner is missing from this module's set; const_cast is
  // needed because the set stores const pointers.
  for (const TComponent* component : own) {
    const TComponent* owner = component->Owner();
    if (owner != nullptr && own.count(owner) == 0) lent.push_back(const_cast<TComponent*>(component));
  }
  return lent;
}

}  // namespace gui
