// The root of the class tree and the component model: ownership, names, tags,
// free notifications and the process-wide registry of live objects.
//
// Ownership: a component created with an owner is destroyed by that owner
// (last created first).  A component may also be destroyed on its own with
// `delete`; its owner, and every component that asked to be told, forget it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/errors.h"
#include "gui/types.h"

namespace gui {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  // Whether `pointer` is a registered object (a component or a tree node)
  // that exists now, in any module.
  static bool IsLive(const void* pointer);

 protected:
  // Objects that cross module boundaries (components and tree nodes) enter the
  // process's registry under their TObject address, the address LiveAs reads.
  void RegisterLive() const;
  void UnregisterLive() const;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }

  const std::string& Name() const { return name_; }
  // A valid identifier (ASCII letter or '_' first, then letters, digits, '_'),
  // or empty for an unnamed component; unique among the owner's components with
  // ASCII letter case ignored.  Throws EComponentError and keeps the old name.
  void SetName(std::string_view name);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Throws EListError for an index outside 0..ComponentCount()-1.
  TComponent* Components(int index) const;
  // Position among the owner's components, -1 without an owner.
  int ComponentIndex() const;
  // First owned component with that name, ASCII letter case ignored; null when
  // none or when the name is empty.
  TComponent* FindComponent(std::string_view name) const;

  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t tag) { tag_ = tag; }

  // Makes this component the owner of `component` (taking it from its former
  // owner).  Throws EComponentError, changing nothing, when its name is taken here.
  void InsertComponent(TComponent* component);
  // Releases `component` from this owner; it is then unowned.
  void RemoveComponent(TComponent* component);
  // Destroys every owned component, last-created first.
  void DestroyComponents();

  // Asks that `component` be told (Notification opRemove) when this one is
  // destroyed, and the other way round.  Idempotent.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // True from the start of destruction on; the component is then no longer live.
  bool IsDestroying() const { return destroying_; }

  static bool IsValidIdent(std::string_view name);

 protected:
  // Tells this component that `component` was inserted into or removed from it
  // as owner, or that a component it asked about is being destroyed.
  virtual void Notification(TComponent* component, TOperation operation);

  // Leaves the live-object registry and marks the component as being destroyed;
  // every destructor in the hierarchy that does work calls it first.
  void Destroying();

 private:
  void ValidateRename(const TComponent* component, std::string_view newName) const;
  void AttachOwned(TComponent* component);
  void DetachOwned(TComponent* component);
  void SendFreeNotifications();

  TComponent* owner_ = nullptr;
  std::string name_;
  std::intptr_t tag_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  bool destroying_ = false;
};

// The components this module's code created that still exist and are owned
// by a component of another module: what a module must take back before it
// unloads, since their code goes with it.
std::vector<TComponent*> ComponentsLentOut();

// `pointer` as a T when it is a live object of class T (or a descendant),
// otherwise null.  Use it on every object pointer that comes from outside:
// components and tree nodes alike, in constant time.
template <class T>
T* LiveAs(const void* pointer) {
  if (!TObject::IsLive(pointer)) return nullptr;
  return dynamic_cast<T*>(static_cast<TObject*>(const_cast<void*>(pointer)));
}

// ASCII-only case-blind comparison used for component names.
bool SameText(std::string_view a, std::string_view b);

}  // namespace gui
