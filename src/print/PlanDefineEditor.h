#pragma once
// The plan sheet editor without its window: the edits of the sheet editor on a sheet and the other selected
// sheets, the stamps, the format files and the packed files of several sheets; and the editor module that
// opens it for a selection of sheets.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "items/PlanDefineItem.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "print/SheetOutput.h"

namespace ulitsa {

class TPlanHost;

inline constexpr char kSheetEditorCaption[] = "Редактор плана";
inline constexpr char kSetDpiForOthers[] = "Установить DPI для остальных выбранных планов?";
inline constexpr char kSetLayersForOthers[] = "Установить слои для остальных выбранных планов?";
inline constexpr char kPackedForOthers[] = "Выводить файлы для остальных выбранных планов?";
inline constexpr char kSheetFitsPrinter[] = "Формат плана соответствует принтеру.";
// The scales and resolutions the editor offers.
inline constexpr int kSheetScales[] = {500, 1000, 2000};
inline constexpr int kSheetDpis[] = {100, 180, 300, 360, 600, 720};

// What the sheet editor works on: one sheet, the selected sheets beside it, the user's answers.
class TPlanDefineEditorModel {
 public:
  // `selected`: the selected plan sheets in selection order (the sheet among them or not).
  TPlanDefineEditorModel(TPlanDefineItem& sheet, std::vector<TPlanDefineItem*> selected, IEditorModuleUi& ui,
                         TPlanHost* host = nullptr);

  TPlanDefineItem& Sheet() const { return *Current; }
  const std::vector<TPlanDefineItem*>& Selected() const { return SelectedSheets; }
  std::string Caption() const { return Current->SheetName(); }
  // "Рамка и штамп": the outputs draw the frame and the stamps.
  bool WithFrame = true;
  // The street's file, which names the packed files (empty for a street never saved).
  std::string StreetFile;

  // Each edit notes the sheet for undo, stores the value and marks the sheet changed. A value out of
  // range (sizes and indents 0..2000) is refused: false, the sheet unchanged.
  bool SetFormat(int height, int width);
  bool SetIndents(int left, int right, int top, int bottom);
  // The scale as the scale box gives it: "500" is 1:500. Text that is no positive number raises
  // EUlitsaError and leaves the sheet unchanged.
  void SetScaleText(const std::string& text);
  // The resolution from its box's text, then with more than one selected sheet the question
  // kSetDpiForOthers; Yes copies it to them. Text that is no number from 1 to 9600 raises EUlitsaError.
  void SetDpiText(const std::string& text);
  void SetLandscape(bool on);
  // New layers; when they differ and more than one sheet is selected, the question kSetLayersForOthers.
  void SetLayers(const TTagSet& layers);

  // ---- stamps ----
  // Reads a street file into the corner's stamp, made when absent. A bad file raises EUlitsaError and the
  // stamp stays as it was.
  void LoadStamp(TStampCorner c, const std::filesystem::path& path);
  void SaveStamp(TStampCorner c, const std::filesystem::path& path) const;
  void KillStamp(TStampCorner c);

  // ---- format files ----
  void LoadFormat(const std::filesystem::path& path);
  void SaveFormat(const std::filesystem::path& path) const;

  // ---- packed files ----
  // folder / "<street file name without extension>-<sheet name>.PdrPrint", with "_1", "_2", … before the
  // extension while `exists` says the name is taken.
  static std::filesystem::path PackedFileName(const std::filesystem::path& folder, const std::string& streetFile,
                                              const std::string& sheetName,
                                              const std::function<bool(const std::filesystem::path&)>& exists);
  // Writes the current sheet to `path`; when more than one sheet is selected and the user says Yes to
  // kPackedForOthers, every selected sheet instead, each under PackedFileName in the folder of `path`.
  // Stops at the first sheet stopped by `progress`; answers the files written whole.
  std::vector<std::filesystem::path> WritePackedFiles(const std::filesystem::path& path, const std::string& streetFile,
                                                      const TSheetSurfaceFactory& surfaces,
                                                      const TSheetProgressFn& progress);

 private:
  void Change(TPlanDefineItem& sheet, const std::function<void()>& set);
  TPlanDefineItem* Current;
  std::vector<TPlanDefineItem*> SelectedSheets;
  IEditorModuleUi& Ui;
  TPlanHost* Host;
};

// What the sheet editor module asks of the application.
class IPlanDefineEditorUi : public IEditorModuleUi {
 public:
  // The sheet editor on the model, modal.
  virtual void EditSheet(TPlanDefineEditorModel& model) = 0;
};

// Live while the selection's first item is a plan sheet: the cells of the sheet and the command that opens
// the sheet editor, and the quarter turns of the selected sheets about their point 0.
class TPlanDefineEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TPlanDefineEditorModule";
  static constexpr char kCategory[] = "План";
  static bool IsContextActive(TPlanHost& host);

  TPlanDefineEditorModule(TPlanHost& host, IPlanDefineEditorUi*& ui);
  ~TPlanDefineEditorModule() override;

  std::vector<TPlanDefineItem*> SelectedSheets() const;
  // Opens the editor for the first selected sheet.
  void Edit();
  // Turns every selected sheet a quarter turn counter-clockwise about its point 0.
  void TurnQuarter();
  // Turns every selected sheet about its point 0 so that its width runs towards `towards` (a point on
  // point 0 itself turns nothing).
  void TurnTowards(const TXYZ& towards);
  // "Повернуть план мышью": on, the mode in which a left click turns the selected sheets towards the clicked
  // point (only with sheets selected); off (Esc, or a selection without sheets), the mode before comes back.
  void SetTurnMode(bool on);

  TInfoStringAction NameInfo, FormatInfo, ScaleInfo, DpiInfo;
  TFloatingAction EditAction, TurnAction, TurnByMouseAction;
  TMouseEvents TurnMode;

 private:
  IPlanDefineEditorUi*& Ui_;
  TWeakRef<TMouseEvents> ModeBefore;
};

// The module class among the host's context modules; `ui` (which may be set later, and outlives the
// registration) gives the windows.
void RegisterPlanDefineEditorModule(TPlanHost& host, IPlanDefineEditorUi*& ui);
void UnregisterPlanDefineEditorModule(TPlanHost& host);

}  // namespace ulitsa
