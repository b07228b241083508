// Containers: the frame (a reusable group of controls placed into another
// control), the panel and the top-level form.
#pragma once

#include <string>

#include "gui/control.h"

namespace gui {

class TScreen;

class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* owner);
  ~TFrame() override;
  TWidgetKind WidgetKind() const override { return wkFrame; }
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  ~TPanel() override;
  TWidgetKind WidgetKind() const override { return wkPanel; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

 private:
  std::string caption_;
};

// A top-level window; its Left/Top is its position on the screen.  A form joins
// the current screen's form list for as long as both exist, and is presented
// from its creation on by the process's widget set.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  TWidgetKind WidgetKind() const override { return wkForm; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string caption_;
  TScreen* screen_ = nullptr;
};

}  // namespace gui
