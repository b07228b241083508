// The Qt main window's "open form" dialog: which tree kind to open, on which
// form ID and in which panel, so a tree can be opened again after a clear or
// after its form's window was closed.  Choosing a kind fills in the form and panel the
// demo gives that kind; both stay editable.
#pragma once

#include <QDialog>

#include "host/corvane/open_form_request.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace corvane::qt {

class OpenFormDialog final : public QDialog {
 public:
  explicit OpenFormDialog(QWidget* parent);

  OpenFormRequest Request() const;

 private:
  void KindChosen(int index);
  void UpdateAcceptance();

  QComboBox* kind_;
  QLineEdit* formID_;
  QLineEdit* panel_;
  QPushButton* open_;
};

}  // namespace corvane::qt
