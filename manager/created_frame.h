// The frame that one open created, taken away again unless the open succeeds:
// a failed open must not leave an empty frame in the host's panel, where it
// would stand beside (and in front of) the tree opened there next.
#pragma once

#include "frames/untPVBaseFrame.h"
#include "gui/component.h"

namespace pavline {

class TCreatedFrame final : public gui::TComponent {
 public:
  TCreatedFrame() : gui::TComponent(nullptr) {}
  // Releases the frame's node records and destroys it, unless Keep() was
  // called or the frame went already (with its panel, say).
  ~TCreatedFrame() override;
  TCreatedFrame(const TCreatedFrame&) = delete;
  TCreatedFrame& operator=(const TCreatedFrame&) = delete;

  // The frame this open created; a frame that existed before is never watched.
  void Watch(TPVBaseFrame* frame);
  // The open succeeded: the frame stays.
  void Keep();

 protected:
  void Notification(gui::TComponent* component, gui::TOperation operation) override;

 private:
  TPVBaseFrame* frame_ = nullptr;
};

}  // namespace pavline
