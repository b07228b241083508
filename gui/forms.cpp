#include "gui/forms.h"

#include "gui/application.h"

namespace gui {

TFrame::TFrame(TComponent* owner) : TWinControl(owner) {}
TFrame::~TFrame() = default;

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}
TPanel::~TPanel() = default;

TForm::TForm(TComponent* owner) : TWinControl(owner), screen_(Screen()) {
  if (screen_ != nullptr) {
    screen_->AddForm(this);
    // Whichever of form and screen goes first, the other forgets it.
    FreeNotification(screen_);
  }
}

TForm::~TForm() { Destroying(); }

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == screen_) screen_ = nullptr;
}

}  // namespace gui
