// The host's own GUI objects: its application object (which owns everything
// else), screen object and hint window class, and forms with panels into which
// the library places its trees.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/forms.h"
#include "gui/tree_view.h"

namespace corvane {

class HostObjects {
 public:
  // Creates the objects, makes them this module's current ones and registers
  // them with the platform API, where the library and modules ask for them.
  HostObjects();
  // Unregisters them, then destroys the application object with every form,
  // panel, and whatever the library created under it.
  ~HostObjects();
  HostObjects(const HostObjects&) = delete;
  HostObjects& operator=(const HostObjects&) = delete;

  gui::TApplication& Application() const { return *application_; }
  gui::TScreen& Screen() const { return *screen_; }
  gui::THintWindowClass HintWindowClass() const { return &kHintWindowClass; }
  gui::THeadlessWidgetSet& WidgetSet() const;

  // Every panel of the host's forms, in the order the forms were created.
  std::vector<gui::TPanel*> Panels() const;
  // The panel of that name in any of the host's forms (letter case ignored), or null.
  gui::TPanel* FindPanel(const std::string& name) const;
  // The panel, created in a new form for `formID` when missing.  Throws
  // gui::EComponentError when `name` is not a valid component name.
  gui::TPanel& EnsurePanel(const std::string& name, const std::string& formID);
  // Destroys the panel and what it holds (the tree frame in it, too).
  void DestroyPanel(gui::TPanel& panel);
  // The form ID the panel's form was created for ("" when unknown).
  std::string FormIdOf(const gui::TPanel& panel) const;
  // The panel in `form`, or null.
  static gui::TPanel* PanelIn(const gui::TForm& form);

  // The tree view the library placed somewhere inside `panel`, or null.
  static gui::TTreeView* TreeIn(const gui::TWinControl& panel);

 private:
  static const gui::TClassDescriptor kHintWindowClass;

  std::unique_ptr<gui::TApplication> application_;
  gui::TScreen* screen_ = nullptr;  // owned by the application object
  int formCount_ = 0;
  std::map<const gui::TComponent*, std::string> formIDs_;  // by form
};

}  // namespace corvane
