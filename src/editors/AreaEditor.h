#pragma once
// The editor modules of the area kinds: the status-grid cells of an area selection (measures along the
// axes, materials and categories, the curbs of sidewalks and lawns), their edits, the report tables and the
// pick of the measuring axis.
#include <optional>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/AreaItems.h"
#include "items/AreaMeasures.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "reports/ReportList.h"

namespace ulitsa {

class IAreaEditorUi : public IEditorModuleUi {
 public:
  // A report table in a window of its own titled `title`.
  virtual void ShowTable(const std::string& title, const TReportList& report) = 0;
};
// The modules take theirs from the services (AreaEditor); nullptr: the cells show their values but clicks
// and reports do nothing.

// Every area selection of one kind: the measures of a single area, the total area of several, the area
// table and the measuring-axis pick.
class TPolygonEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TPolygonEditorModule";
  static constexpr char kCategory[] = "Площадь";
  static constexpr TUiColor kCellColor = UiRgb(128, 128, 0);  // olive
  static constexpr TShortCut kSelectAxisKey = 79;
  // The first selected item is a polygon item and every selected item has its kind.
  static bool IsContextActive(TPlanHost& host);

  // Registers the update handler that marks the kept measures stale.
  TPolygonEditorModule(TPlanHost& host, const TEditorServices& services);
  ~TPolygonEditorModule() override;

  // The selected items when the context holds; empty otherwise.
  std::vector<TPolygonItem*> SelectedAreas() const;
  // AreaMeasures of the first selected item, kept until the street or the selection changes (the next
  // refresh).
  const TAreaMeasures& Measures();

  // "Таблица площадных объектов" of the selection.
  void ShowAreaReport();
  // Enters the pick of the measuring axis; the mode before it is restored after one pick or Esc.
  void StartSelectAxis();
  // The pick: the nearest axis within ten pixels of the press becomes the measuring axis of every selected
  // area (none when no axis is there).
  void PickMeasuringAxis(const TPlanMouseEvent& e);

  // AreaMeasures of the first selected area: shown for one area of a measured kind.
  TInfoStringAction AreaSide, AreaMainStart, AreaMainFin, AreaLen, AreaWS, AreaWF, AreaSq;
  // The total of several areas of a measured kind.
  TInfoStringAction AreaSumSq;
  TFloatingAction AreaReport, SelectAxis;
  TMouseEvents SelectAxisMode;

 private:
  IAreaEditorUi* Ui_;
  bool OneMeasuredKind() const;
  void EndSelectAxis();
  bool Stale = true;
  const TAbstractItem* MeasuredItem = nullptr;
  TAreaMeasures Kept;
  TWeakRef<TMouseEvents> ModeBefore;
};

// Roadway selections: passport category and material with the value dialog, the roadway table.
class TRoadWayEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TRoadWayEditorModule";
  static constexpr char kCategory[] = "Проезжая часть";
  static bool IsContextActive(TPlanHost& host);
  TRoadWayEditorModule(TPlanHost& host, const TEditorServices& services);

  // The value dialogs "ПЧ:категория паспортизации" and "Материал ПЧ".
  void EditPasspCategory();
  void EditMaterial();
  void ShowReport();

  TInfoStringAction PaspCategoryInfo, MaterialInfo;
  TFloatingAction AreaReport;

 private:
  IAreaEditorUi* Ui_;
};

// Sidewalk selections: category and material, the curbs along them, the sidewalk table.
class TTrotuarEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TTrotuarEditorModule";
  static constexpr char kCategory[] = "Тротуар";
  static bool IsContextActive(TPlanHost& host);
  TTrotuarEditorModule(TPlanHost& host, const TEditorServices& services);

  std::vector<TTrotuarItem*> SelectedSidewalks() const;
  // The value dialogs "Тротуар:rатегория паспортизации" and "Материал тротуара".
  void EditPasspCategory();
  void EditMaterial();
  void ShowReport();

  TInfoStringAction PaspCategoryInfo, MaterialInfo;
  // Sums over the selection: curb length, area less the curbs' area, the curbs' area ("%3.1f").
  TInfoStringAction BortLenInfo, Sq_wo_bortInfo, BortSqInfo;
  TFloatingAction Report;

 private:
  IAreaEditorUi* Ui_;
};

// Lawn selections: the curbs along them and the lawn table.
class TGazonEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TGazonEditorModule";
  static constexpr char kCategory[] = "Газон";
  static bool IsContextActive(TPlanHost& host);
  TGazonEditorModule(TPlanHost& host, const TEditorServices& services);

  std::vector<TGazonItem*> SelectedLawns() const;
  void ShowReport();

  TInfoStringAction ConnectedBortLenInfo, Sq_wo_BortInfo, BortSqInfo;
  TFloatingAction Report;

 private:
  IAreaEditorUi* Ui_;
};

// Puts the four module classes among the host's context modules, their instances made with the services
// (which outlive the registration); the second call takes them off again.
void RegisterAreaEditorModules(TPlanHost& host, const TEditorServices& services);
void UnregisterAreaEditorModules(TPlanHost& host);

}  // namespace ulitsa
