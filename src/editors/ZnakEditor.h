#pragma once
// The sign editor module: the commands and status cells of a selection of road signs, the plate-moving
// mouse mode and the red frame around the current plate.
#include <optional>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/ZnakItem.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "reports/ReportList.h"

namespace ulitsa {

// What the sign editor asks of the user.
class IZnakEditorUi : public IEditorModuleUi {
 public:
  // The library browser titled `title`: the full path of the chosen picture, or nothing.
  virtual std::optional<std::string> ChooseSignFile(const std::string& title) = 0;
  // A save dialog titled `title` with a filter ("*.EMF|*.EMF"), a default extension, asking before it
  // overwrites, opening at `start`: the chosen path, or nothing.
  virtual std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& filter,
                                                    const std::string& defaultExt, const std::string& start) = 0;
  virtual void ShowTable(const std::string& title, const TReportList& report) = 0;
};

// The dictionaries of the sign editor ("Тип опоры знака.txt", "Объект привязки знака.txt"): one entry a
// line, read from the dictionary folder once, when the first sign editor is made; a missing file offers
// nothing.
struct TZnakDictionaries {
  static constexpr char kSupportKindsFile[] = "Тип опоры знака.txt";
  static constexpr char kObjectKindsFile[] = "Объект привязки знака.txt";
  std::vector<std::string> SupportKinds, ObjectKinds;
  static TZnakDictionaries FromDirectory(const std::string& dir);
};
const TZnakDictionaries& ZnakDictionaries();
void SetZnakDictionaries(std::optional<TZnakDictionaries> d);  // tests; nullopt reads again

class TZnakEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TZnakEditorModule";
  static constexpr char kCategory[] = "Дор.знак";
  static constexpr char kSettingsSection[] = "TZnakEditorModule";
  static constexpr char kLastSavedValue[] = "LastSavedEMF";
  static constexpr char kLibraryTitle[] = "Дорожные знаки";
  static constexpr char kMoveModeName[] = "Перемещение элементов знака";
  // The selection is not empty and every selected item is a sign.
  static bool IsContextActive(TPlanHost& host);

  TZnakEditorModule(TPlanHost& host, const TEditorServices& services);
  ~TZnakEditorModule() override;

  // The selected items when every one is a sign; empty otherwise.
  std::vector<TZnakItem*> SelectedSigns() const;
  // The current item when it is a sign with 3 points.
  TZnakItem* CurrentSign() const;
  // Its current plate, or nullptr.
  TEmfSubItem* CurrentPlate() const;

  // A new plate from a picture file: matched against the library, placed at point 2, made current.
  // Answers false (and tells the user) when the file cannot be read.
  bool AddPlateFromFile(const std::string& path);
  void LoadEmf();
  void DeleteEmf();
  void StartMoving();
  void Orient();
  void EditScale();
  void EditText();
  void StepTextAlign();
  void SaveEmf();
  void ShowReport();
  // The plate frame: the current plate's picture rectangle grown by a twentieth on every side, in plan
  // coordinates (the plate's transform applied); empty without a current plate with a picture.
  std::vector<TXYZ> CurrentPlateFrame() const;

  TFloatingAction LoadEMF, DeleteEMF, MoveEMF, OrientSubItem, ScaleEMF, EditEmfText, TextAlign, SaveEMF, ZnakReport;
  TInfoStringAction EmfNameInfo, AncKindInfo, AncHeightInfo, ZnSqInfo, ZnStatusInfo, SubCountInfo;
  TInfoStringAction SubIndexInfo, AbsAngleInfo, ObjKindInfo, ZnTextInfo, MainZnakIndexInfo;
  TMouseEvents MoveMode;
  // "Знак привязки": a left click on another plate of the current sign makes it the current plate's main
  // sign, then the previous mode comes back.
  TMouseEvents PickMainMode;
  void PickMainSign();

 private:
  // Changes the current sign in one undo step and redraws.
  void Change(const std::string& caption, const std::function<void(TZnakItem&)>& f);
  bool OnePlateCell() const;
  IZnakEditorUi* Ui_;
  TWeakRef<TMouseEvents> ModeBeforePick_;
};

void RegisterZnakEditorModule(TPlanHost& host, const TEditorServices& services);
void UnregisterZnakEditorModule(TPlanHost& host);

}  // namespace ulitsa
