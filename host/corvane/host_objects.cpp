/*
 * Creates and tracks the host's GUI objects. The constructor builds the application and screen,
 * makes them current and registers them with the platform API; the destructor undoes this before
 * deleting the application. Panels live one per form under the application: EnsurePanel creates
 * them on demand, DestroyPanel removes a panel and its then-empty form, and formIDs_ maps each
 * created form to its form ID. Lookups walk the application's components, so they see only forms
 * it owns.
 */
#include "host/corvane/host_objects.h"

#include "gui/component.h"
#include "abi/cvplatformapi.h"

namespace corvane {
namespace {

constexpr int kFormWidth = 320;
constexpr int kFormHeight = 640;

}  // namespace

const gui::TClassDescriptor HostObjects::kHintWindowClass{"TCorvaneHintWindow", gui::THintWindow::ClassDescriptor()};

HostObjects::HostObjects() : application_(std::make_unique<gui::TApplication>(nullptr)) {
  application_->SetName("Corvane");
  application_->SetTitle("Corvane");
  screen_ = new gui::TScreen(application_.get());
  screen_->SetName("Screen");
  gui::SetApplication(application_.get());
  gui::SetScreen(screen_);
  gui::SetHintWindowClass(&kHintWindowClass);
  CVRegisterHostObjects(application_.get(), screen_, const_cast<gui::TClassDescriptor*>(&kHintWindowClass));
}

HostObjects::~HostObjects() {
  // Unregistration comes before the application, which owns the screen and the forms, is deleted.
  CVRegisterHostObjects(nullptr, nullptr, nullptr);
  gui::SetApplication(nullptr);
  gui::SetScreen(nullptr);
  application_.reset();
}

gui::THeadlessWidgetSet& HostObjects::WidgetSet() const { return *application_->HeadlessWidgetSet(); }

std::vector<gui::TPanel*> HostObjects::Panels() const {
  std::vector<gui::TPanel*> panels;
  for (int index = 0; index < application_->ComponentCount(); ++index) {
    auto* form = dynamic_cast<gui::TForm*>(application_->Components(index));
    for (int control = 0; form != nullptr && control < form->ComponentCount(); ++control)
      if (auto* panel = dynamic_cast<gui::TPanel*>(form->Components(control))) panels.push_back(panel);
  }
  return panels;
}

gui::TPanel* HostObjects::FindPanel(const std::string& name) const {
  for (int index = 0; index < application_->ComponentCount(); ++index) {
    auto* form = dynamic_cast<gui::TForm*>(application_->Components(index));
    if (form == nullptr) continue;
    // The first form, in the application's component order, holding a panel of that name wins.
    if (auto* panel = dynamic_cast<gui::TPanel*>(form->FindComponent(name))) return panel;
  }
  return nullptr;
}

gui::TPanel& HostObjects::EnsurePanel(const std::string& name, const std::string& formID) {
  if (gui::TPanel* panel = FindPanel(name)) return *panel;
  if (!gui::TComponent::IsValidIdent(name)) throw gui::EComponentError("\"" + name + "\" is not a valid panel name");

  // One form per panel, so destroying a panel's form leaves the others alone.
  auto* form = new gui::TForm(application_.get());
  // The counter only grows, so form names stay unique after forms are destroyed. Each new form
  // also sits 40 pixels further right and down: the third at (120, 120).
  form->SetName("frmCorvane" + std::to_string(++formCount_));
  form->SetCaption("表单 " + formID);
  formIDs_[form] = formID;
  form->SetBounds(40 * formCount_, 40 * formCount_, kFormWidth, kFormHeight);
  auto* panel = new gui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->SetAlign(gui::alClient);
  return *panel;
}

void HostObjects::DestroyPanel(gui::TPanel& panel) {
  gui::TComponent* form = panel.Owner();
  delete &panel;
  // The form existed for this panel alone.
  if (form != nullptr && form != application_.get() && form->ComponentCount() == 0) {
    formIDs_.erase(form);
    delete form;
  }
}

std::string HostObjects::FormIdOf(const gui::TPanel& panel) const {
  auto found = formIDs_.find(panel.Owner());
  return found == formIDs_.end() ? std::string() : found->second;
}

gui::TPanel* HostObjects::PanelIn(const gui::TForm& form) {
  for (int index = 0; index < form.ComponentCount(); ++index)
    if (auto* panel = dynamic_cast<gui::TPanel*>(form.Components(index))) return panel;
  return nullptr;
}

// Depth-first over child controls, answering the first tree view found, whether direct or nested
// in a container.
gui::TTreeView* HostObjects::TreeIn(const gui::TWinControl& panel) {
  for (int index = 0; index < panel.ControlCount(); ++index) {
    gui::TControl* control = panel.Controls(index);
    if (auto* tree = dynamic_cast<gui::TTreeView*>(control)) return tree;
    if (auto* container = dynamic_cast<gui::TWinControl*>(control))
      if (gui::TTreeView* tree = TreeIn(*container)) return tree;
  }
  return nullptr;
}

}  // namespace corvane
