#include "manager/tree_operations.h"

#include "hostcall/diagnostics.h"
#include "gui/application.h"
#include "kit/decimal_text.h"

namespace pavline {

TPVBaseFrame* LastFrameIn(const void* control) noexcept {
  gui::TApplication* application = gui::Application();
  if (control == nullptr || application == nullptr) return nullptr;
  TPVBaseFrame* found = nullptr;
  for (int index = 0; index < application->ComponentCount(); ++index) {
    auto* frame = dynamic_cast<TPVBaseFrame*>(application->Components(index));
    if (frame != nullptr && frame->Parent() != nullptr && static_cast<const void*>(frame->Parent()) == control)
      found = frame;
  }
  return found;
}

TPVBaseFrame* FindTreeFrame(const TCVFrameParam& block) noexcept {
  const auto* control = gui::LiveAs<gui::TComponent>(block.Object);
  gui::TApplication* application = gui::Application();
  if (control == nullptr || application == nullptr) return nullptr;
  // Panels of different forms may share a name: a frame in the very control
  // given is the host's tree, the same one a save of that panel writes.  Only
  // without one does the name decide, for a host that passes another control
  // named like the panel; a control without a name matches no panel.
  if (TPVBaseFrame* inControl = LastFrameIn(control)) return inControl;
  TPVBaseFrame* namedAlike = nullptr;
  for (int index = 0; namedAlike == nullptr && index < application->ComponentCount(); ++index) {
    auto* frame = dynamic_cast<TPVBaseFrame*>(application->Components(index));
    if (frame == nullptr || frame->Parent() == nullptr) continue;
    if (!control->Name().empty() && frame->Parent()->Name() == control->Name()) namedAlike = frame;
  }
  if (namedAlike == nullptr) {
    NoteFailure([&] {
      return "no tree frame of the application in the control in slot 5 or one named " + Quoted(control->Name());
    });
  }
  return namedAlike;
}

std::int32_t ExpandFrameTree(const TCVFrameParam& block) {
  TPVBaseFrame* frame = FindTreeFrame(block);
  if (frame == nullptr) return -1;
  const auto level = ParseDecimalInt32(TextOrEmpty(block.Text));
  if (!level) {
    NoteFailure([&] { return "the level " + QuotedOrNull(block.Text) + " is not a decimal number"; });
    return -1;
  }
  ExpandToLevel(*frame, *level);
  return 1;
}

std::int32_t GetFrameTreeLevel(const TCVFrameParam& block) noexcept {
  TPVBaseFrame* frame = FindTreeFrame(block);
  return frame != nullptr ? GetMaxLevel(*frame) : -1;
}

std::int32_t ClearFrameTree(const TCVFrameParam& block) noexcept {
  TPVBaseFrame* frame = FindTreeFrame(block);
  return frame != nullptr ? ClearNodes(*frame) : -1;
}

}  // namespace pavline
