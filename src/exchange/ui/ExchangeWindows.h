#pragma once
// The exchange windows: the CAD text import window, the coordinate transform window, the export commands
// and the underlay editor's file dialog, wired to the main window through TExchangeLinks.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "exchange/StreetTransform.h"
#include "exchange/StreetTransformTool.h"
#include "exchange/SubLayerEditor.h"
#include "session/BackgroundJob.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QDoubleSpinBox;

namespace ulitsa {

class TStreetStructure;
class TPlanHost;
class TContextModuleRegistration;

struct TExchangeLinks {
  std::function<TStreetStructure*()> Street;  // the current street
  std::function<std::string()> StreetFile;    // its file name ("" for a new one)
  // Runs a command, showing the message of an error it raises.
  std::function<void(const std::function<void()>&)> Command;
  std::function<void()> Refresh;
  // Switches the item control on or off (off while the transform window lives).
  std::function<void(bool)> SetItemsEnabled;
  // Centres the plan view on the selection ("Выбранное в центр"); may be empty.
  std::function<void()> ShowSelection;
  // Where the exports run (nullptr: where they are asked for).
  IJobRunner* Jobs = nullptr;
};

// "Импорт из текстовых файлов": the files of a folder, the text of the chosen one, and the imports.
class TTextImportForm : public QDialog {
 public:
  TTextImportForm(const TExchangeLinks& links, QWidget* parent = nullptr);
  ~TTextImportForm() override;

  static constexpr char kSection[] = "TTextImportForm";
  // Shows the folder's ".pll", ".pnt" and ".txt" files; stored as "ImportDir".
  void SetFolder(const QString& folder);
  QString Folder() const { return Folder_; }
  // Loads a file of the list into the text editor.
  void ChooseFile(const QString& name);
  // The whole text shown into a kind: lines for a ".pll" file, points for a ".pnt" file.
  void ImportIntoKind(int tag);
  void AutoImport();
  // The kinds the file list's menu offers for a file.
  static std::vector<int> KindsForFile(const QString& name);
  // Whether the text selected in TextMemo starts a text record (its first line begins with "Text").
  bool CanImportSelectedText() const;
  // The selected text's records into text labels, then the view centred on them.
  void ImportSelectedText();

  QToolButton* FolderSB = nullptr;
  QToolButton* AutoImportSB = nullptr;
  QListWidget* FileListBox = nullptr;
  QPlainTextEdit* TextMemo = nullptr;
  QLabel* DirLabel = nullptr;
  QAction* TxtImportMI = nullptr;  // "Имп. текст" in TextMemo's menu

 private:
  void ShowFileMenu(const QPoint& at);
  void ShowTextMenu(const QPoint& at);
  std::string SelectedText() const;
  const TExchangeLinks& Links_;
  QString Folder_;
  QString FileName_;
};

// "Преобразование координат": the two reference points placed and dragged on the plan (DefPointsSB,
// MovPointsSB) or typed in, the whole street previewed transformed; "Ok" applies, "Cancel" leaves the street
// as it was. The item control is off while the window lives.
class TStreetTransformForm : public QDialog {
 public:
  TStreetTransformForm(TPlanHost& host, const TExchangeLinks& links, QWidget* parent = nullptr);
  ~TStreetTransformForm() override;
  TStreetTransformTool& Tool() { return *Tool_; }
  TStreetTransform Transform() const { return Tool_->Transform; }
  // Sets the points as typed and previews the transform.
  void SetTransform(const TStreetTransform& t);
  // The parameters text of the transform, each "\r" a line break.
  QString ParamsText() const;
  // Applies the transform to the street (refused for equal source points) and closes.
  void Apply();

  QToolButton *DefPointsSB = nullptr, *MovPointsSB = nullptr, *ShowParamsSB = nullptr;
  QPushButton *OkSB = nullptr, *CancelSB = nullptr;
  QDoubleSpinBox* Fields[2][4] = {};  // per point: from X, from Y, to X, to Y

 private:
  void ShowPoints();
  void TakeFields();
  TPlanHost& Host_;
  const TExchangeLinks& Links_;
  std::unique_ptr<TStreetTransformTool> Tool_;
  bool Showing_ = false;
};

// The exchange commands of the main window and the underlay editor module, for the life of the object.
class TExchangeUi : public QObject {
 public:
  TExchangeUi(TPlanHost& host, TExchangeLinks links, QWidget* parent);
  ~TExchangeUi() override;
  // "ESRI экспорт", "Экспорт GeoPackage", "Экспорт DXF", "ACAD(текст) импорт", "Преобразование координат".
  void AddMenuEntries(QMenu* menu);
  // Made on first use, freed when closed.
  TTextImportForm* ShowTextImport();
  TStreetTransformForm* ShowTransform();
  // Shapefiles beside the street file (a new street asks for a folder); GeoPackage or DXF where the user
  // says.
  void ExportShapes();
  void ExportLayers(bool dxf);

 private:
  TExchangeLinks Links_;
  QWidget* Parent_;
  TAskSubLayerFile AskFile_;
  std::unique_ptr<TContextModuleRegistration> SubLayerModule_;
  TPlanHost& Host_;
  QPointer<TTextImportForm> TextImport_;
  QPointer<TStreetTransformForm> Transform_;
};

}  // namespace ulitsa
