#pragma once
// The row of OK and Cancel buttons at the bottom of a dialog, and running a dialog modally.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <utility>

namespace ulitsa {

// Adds a right-aligned row with an OK button (the default button, captioned `okText`; its click is the
// caller's to connect) and a "Cancel" button that rejects the dialog.
inline void AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                           const char* okText, bool withCancel = true) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok = new QPushButton(okText, dialog);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  row->addWidget(ok);
  cancel = nullptr;
  if (withCancel) {
    cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
  }
  layout->addLayout(row);
}

// Builds a dialog of type T from the arguments, shows it modally and frees it; answers whether it was accepted.
template <class T, class... TArgs>
bool ExecModal(TArgs&&... args) {
  T form(std::forward<TArgs>(args)...);
  return form.exec() == QDialog::Accepted;
}

}  // namespace ulitsa
