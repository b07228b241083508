/*
 * Maps the host's tree kind number to its frame class and component name prefix through a fixed
 * table; each entry's factory creates that frame class under the given owner.
 */
#include "manager/tree_kinds.h"

#include <array>

#include "frames/untPVFrame_AuditFunc.h"
#include "frames/untPVFrame_QueryTree.h"
#include "frames/untPVFrame_SubjectTree.h"

namespace pavline {
namespace {

template <class Frame>
TPVBaseFrame* Create(gui::TComponent* owner) {
  return new Frame(owner);  // owned by `owner`, the host's application object
}

constexpr std::array kTreeKinds{
    TTreeKind{kQueryTreeKind, "PVFrame_QueryTree", &Create<TPVFrame_QueryTree>},
    TTreeKind{kSubjectTreeKind, "PVFrame_SubjectTree", &Create<TPVFrame_SubjectTree>},
    TTreeKind{kAuditFuncTreeKind, "PVFrame_AuditFunc", &Create<TPVFrame_AuditFunc>},
};

}  // namespace

// A linear search of the three entries; an unknown kind answers null.
const TTreeKind* FindTreeKind(std::int32_t kind) {
  for (const TTreeKind& entry : kTreeKinds)
    if (entry.Kind == kind) return &entry;
  return nullptr;
}

}  // namespace pavline
