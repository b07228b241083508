#include "manager/created_frame.h"

#include <exception>

namespace pavline {

TCreatedFrame::~TCreatedFrame() {
  Destroying();
  TPVBaseFrame* frame = frame_;
  Keep();
  if (frame == nullptr) return;
  try {
    ClearNodes(*frame);  // whatever the module added before the open failed
    delete frame;        // owned by the host's application object, which forgets it
  } catch (const std::exception&) {
    // A destructor raises nothing: a frame that cannot go stays, as it was.
  }
}

void TCreatedFrame::Watch(TPVBaseFrame* frame) {
  Keep();
  frame_ = frame;
  if (frame_ != nullptr) FreeNotification(frame_);
}

void TCreatedFrame::Keep() {
  if (frame_ != nullptr) RemoveFreeNotification(frame_);
  frame_ = nullptr;
}

void TCreatedFrame::Notification(gui::TComponent* component, gui::TOperation operation) {
  gui::TComponent::Notification(component, operation);
  if (operation == gui::opRemove && component == frame_) frame_ = nullptr;
}

}  // namespace pavline
