#pragma once
// Open and save dialogs that remember their last file in the settings store (value "FileName" of the
// section RegKeyName, or owner name + "." + dialog name).
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ulitsa {

class TStoredFileDialog {
 public:
  // Shows the dialog: (parent, title, initial file, filter) -> chosen files, empty when cancelled.
  using TPicker = std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)>;

  TStoredFileDialog(QWidget* owner, QString name) : owner_(owner), name_(std::move(name)) {}
  virtual ~TStoredFileDialog() = default;

  QString RegKeyName;
  QString FileName;   // the file set before Execute; the (first) chosen file afterwards
  QStringList Files;  // every chosen file
  QString Filter;     // "Ulitsa (*.pdr)" style, entries separated by ";;"
  QString Title;
  QString DefaultExt;  // without the dot; added to a chosen name that has none and names no file

  // The section of the dialog in the settings store.
  std::string Section() const;
  // Shows the dialog; answers false when the user cancelled, and then nothing is stored.
  bool Execute();
  void SetPicker(TPicker picker) { picker_ = std::move(picker); }

 protected:
  virtual std::string InitialFile() const = 0;
  virtual QStringList Pick(const QString& initial) const = 0;

  QWidget* owner_;
  QString name_;
  TPicker picker_;
};

class TStoredOpenDialog : public TStoredFileDialog {
 public:
  using TStoredFileDialog::TStoredFileDialog;
  bool AllowMultiSelect = false;

 protected:
  std::string InitialFile() const override;
  QStringList Pick(const QString& initial) const override;
};

class TStoredSaveDialog : public TStoredFileDialog {
 public:
  using TStoredFileDialog::TStoredFileDialog;

 protected:
  std::string InitialFile() const override;
  QStringList Pick(const QString& initial) const override;
};

}  // namespace ulitsa
