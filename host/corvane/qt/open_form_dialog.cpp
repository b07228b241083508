/*
 * Builds the dialog that chooses a demo tree kind and the form ID and panel to open it on. The
 * constructor fills the kind box from kDemoTrees and keeps each kind as the item's data. It then
 * calls KindChosen once, so the fields start with the first tree's values. Editing either text
 * field reruns UpdateAcceptance, which enables the open button only while both fields hold
 * non-blank text. Request reads the three widgets back.
 */
#include "host/corvane/qt/open_form_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "host/corvane/demo_trees.h"

namespace corvane::qt {
namespace {

// Passing the pointer and size explicitly converts a view that has no terminating null correctly.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

OpenFormDialog::OpenFormDialog(QWidget* parent)
    : QDialog(parent), kind_(new QComboBox), formID_(new QLineEdit), panel_(new QLineEdit) {
  setObjectName("openFormDialog");
  setWindowTitle("打开表单");
  kind_->setObjectName("kind");
  formID_->setObjectName("formID");
  panel_->setObjectName("panel");
  // Each entry shows the caption with the kind in parentheses; Request reads the bare kind back
  // from the item data.
  for (const DemoTree& tree : kDemoTrees)
    kind_->addItem(ToQString(tree.caption) + QString(" (%1)").arg(tree.kind), tree.kind);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  open_ = buttons->button(QDialogButtonBox::Ok);
  open_->setText("打开");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QFormLayout(this);
  layout->addRow("树的类型", kind_);
  layout->addRow("表单号", formID_);
  layout->addRow("面板", panel_);
  layout->addRow(buttons);

  connect(kind_, &QComboBox::currentIndexChanged, this, &OpenFormDialog::KindChosen);
  connect(formID_, &QLineEdit::textChanged, this, &OpenFormDialog::UpdateAcceptance);
  connect(panel_, &QLineEdit::textChanged, this, &OpenFormDialog::UpdateAcceptance);
  // The first addItem made index 0 current before this connection existed, so the fields are
  // filled here by hand. Their setText calls then run UpdateAcceptance through textChanged.
  KindChosen(kind_->currentIndex());
}

void OpenFormDialog::KindChosen(int index) {
  // An index of -1 comes from an empty or cleared box; it leaves the fields as they are, like any
  // other index out of range.
  if (index < 0 || index >= static_cast<int>(kDemoTrees.size())) return;
  const DemoTree& tree = kDemoTrees[static_cast<std::size_t>(index)];
  formID_->setText(ToQString(tree.formID));
  panel_->setText(ToQString(tree.panel));
}

// The library answers what it makes of any form ID; a panel needs a name to be found by.
void OpenFormDialog::UpdateAcceptance() {
  open_->setEnabled(!formID_->text().trimmed().isEmpty() && !panel_->text().trimmed().isEmpty());
}

// Surrounding whitespace is dropped, which matches the blank check in UpdateAcceptance.
OpenFormRequest OpenFormDialog::Request() const {
  return {kind_->currentData().toInt(), formID_->text().trimmed().toStdString(),
          panel_->text().trimmed().toStdString()};
}

}  // namespace corvane::qt
