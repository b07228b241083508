#include "gui/forms.h"

#include "gui/application.h"

namespace gui {

TFrame::TFrame(TComponent* owner) : TWinControl(owner) {}
TFrame::~TFrame() = default;

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}
TPanel::~TPanel() = default;

void TPanel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(ccCaption);
}

TForm::TForm(TComponent* owner) : TWinControl(owner), screen_(Screen()) {
  if (screen_ != nullptr) {
    screen_->AddForm(this);
    // Whichever of form and screen goes first, the other forgets it.
    FreeNotification(screen_);
  }
  HandleNeeded();
}

TForm::~TForm() {
  Destroying();
  // The window goes before the controls in it are torn down one by one.
  DestroyHandle();
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(ccCaption);
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == screen_) screen_ = nullptr;
}

}  // namespace gui
