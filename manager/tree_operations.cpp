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

support::TExpected<TPVBaseFrame*> FindTreeFrame(const TCVFrameParam& block) {
  const auto* control = gui::LiveAs<gui::TComponent>(block.Object);
  gui::TApplication* application = gui::Application();
  if (control == nullptr)
    return support::TError("slot 5 holds " + PointerText(block.Object) + ", which is no live component");
  if (application == nullptr) return support::TError("no application object is installed");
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
  if (namedAlike == nullptr)
    return support::TError("no tree frame of the application in the control in slot 5 or one named " +
                           Quoted(control->Name()));
  return namedAlike;
}

support::TExpected<std::int32_t> ExpandFrameTree(const TCVFrameParam& block) {
  support::TExpected<TPVBaseFrame*> frame = FindTreeFrame(block);
  if (!frame) return frame.TakeError();
  const auto level = ParseDecimalInt32(TextOrEmpty(block.Text));
  if (!level) return support::TError("the level " + QuotedOrNull(block.Text) + " is not a decimal number");
  ExpandToLevel(**frame, *level);
  return 1;
}

support::TExpected<std::int32_t> GetFrameTreeLevel(const TCVFrameParam& block) {
  support::TExpected<TPVBaseFrame*> frame = FindTreeFrame(block);
  if (!frame) return frame.TakeError();
  return GetMaxLevel(**frame);
}

support::TExpected<std::int32_t> ClearFrameTree(const TCVFrameParam& block) {
  support::TExpected<TPVBaseFrame*> frame = FindTreeFrame(block);
  if (!frame) return frame.TakeError();
  return ClearNodes(**frame);
}

}  // namespace pavline
