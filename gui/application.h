// The application and screen objects, the hint window class, and the module's
// current objects.
//
// The layer is linked into every module of a process separately, so each
// module has its own "current application / screen / hint window class"
// variables.  A module that serves another (a plug-in library) installs the
// other's objects as its current ones; InitializeLayer/FinalizeLayer create and
// destroy only the module's own objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/control.h"
#include "gui/widget_set.h"

namespace gui {

class TForm;

// A class reference: the descriptor of a class and of its ancestors.
struct TClassDescriptor {
  const char* ClassName;
  const TClassDescriptor* Parent;
};
using THintWindowClass = const TClassDescriptor*;

// True when `descriptor` is `ancestor` or descends from it.
bool InheritsFrom(const TClassDescriptor* descriptor, const TClassDescriptor* ancestor);

class THintWindow : public TWinControl {
 public:
  explicit THintWindow(TComponent* owner);
  ~THintWindow() override;
  static const TClassDescriptor* ClassDescriptor();
};

// Owner of everything long-lived; holds the widget set (headless by default).
class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  IWidgetSet& WidgetSet() const { return *widgetSet_; }
  // A null widget set puts the headless one back.
  void SetWidgetSet(std::unique_ptr<IWidgetSet> widgetSet);
  // The headless widget set, or null when another one is installed.
  THeadlessWidgetSet* HeadlessWidgetSet() const;

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

 private:
  std::unique_ptr<IWidgetSet> widgetSet_;
  std::string title_;
};

// The list of top-level forms.
class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner = nullptr);
  ~TScreen() override;

  int FormCount() const { return static_cast<int>(forms_.size()); }
  // Throws EListError for an index outside 0..FormCount()-1.
  TForm* Forms(int index) const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TForm;
  void AddForm(TForm* form);

  std::vector<TForm*> forms_;
};

// ---- The module's current objects ------------------------------------------------

TApplication* Application();
void SetApplication(TApplication* application);
TScreen* Screen();
void SetScreen(TScreen* screen);
// THintWindow's descriptor until something else is installed.
THintWindowClass HintWindowClass();
void SetHintWindowClass(THintWindowClass hintWindowClass);

// Creates the module's own application and screen objects, once, and makes
// them current.
void InitializeLayer();
// Destroys the module's own application and screen objects and resets the
// current variables that still point to them; objects other modules created
// are never touched.
void FinalizeLayer();
// The module's own objects (null before InitializeLayer / after FinalizeLayer).
TApplication* OwnApplication();
TScreen* OwnScreen();

}  // namespace gui
