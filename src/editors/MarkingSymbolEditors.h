#pragma once
// The editor modules of arrows, islands and zebras, and of calculation areas: the type of an arrow and the
// centring of arrows in their lane, the type, outline and hatching start of an island, the width of a
// zebra, and the summary of a calculation area.
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/CalcAreaItem.h"
#include "items/MarkingItems.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"

namespace ulitsa {

// What these editors ask of the user; the modules take it from the services (MarkingSymbolsEditor).
class IMarkingSymbolsUi : public IEditorModuleUi {
 public:
  // The summary window of the area, modal.
  virtual void ShowCalcAreaView(TCalcAreaItem& area) = 0;
};

inline constexpr char kNoSelectedPointMessage[] = "Нет выбранной точки.";

// Centres every arrow vertex between the nearest marking lines on its left and on its right (within 15 m
// across the arrow's direction); a vertex without a line on both sides stays. Answers whether a vertex moved.
bool ArrangeArrowInLane(TArrowRazmetItem& arrow);

class TArrowRazmetEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TArrowRazmetEditorModule";
  static constexpr char kCategory[] = "Разметка символы";
  static constexpr TShortCut kTypeKey = 69, kArrangeKey = 70;
  static bool IsContextActive(TPlanHost& host);
  TArrowRazmetEditorModule(TPlanHost& host, const TEditorServices& services);

  std::vector<TArrowRazmetItem*> SelectedArrows() const;
  // "Тип стрелки.": a choice among the arrow types, set at once on the current arrow.
  void EditArrowType();
  // "Выравнивание по середине полосы" of every selected arrow with at least 2 points.
  void Arrange();

  TFloatingAction ArrowRazmet, ArrowRazmetArrange;

 private:
  IMarkingSymbolsUi* Ui_;
};

class TOstrovokEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TOstrovokEditorModule";
  static constexpr char kCategory[] = "Разметка-островок";
  static constexpr TShortCut kTypeKey = 69;
  static bool IsContextActive(TPlanHost& host);
  TOstrovokEditorModule(TPlanHost& host, const TEditorServices& services);

  TOstrovokItem* CurrentIsland() const;
  // "Тип островка.": "ГОСТ" among "1.16.1", "1.16.2", "1.16.3", set at once.
  void EditIslandType();
  // "Не обводить", switched.
  void ToggleNoOutline();
  // "Выбор точки начала штриховки": the selected contour point becomes the main point; without one,
  // EUlitsaError "Нет выбранной точки.".
  void SetMainPoint();

  TFloatingAction Ostrovok, OstrovokNoOutline, OstrovokMainP;

 private:
  IMarkingSymbolsUi* Ui_;
};

class TZebraEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TZebraEditorModule";
  static constexpr char kCategory[] = "Разметка-зебра";
  static constexpr TShortCut kWidthKey = 69;
  static bool IsContextActive(TPlanHost& host);
  TZebraEditorModule(TPlanHost& host, const TEditorServices& services);

  // "Ширина зебры": the value dialog; OK on the value as shown keeps it exactly, Cancel changes nothing.
  void EditWidth();

  TFloatingAction Zebra;

 private:
  IMarkingSymbolsUi* Ui_;
};

class TCalcAreaEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TCalcAreaEditorModule";
  static constexpr char kCategory[] = "Область обсчета";
  static bool IsContextActive(TPlanHost& host);
  TCalcAreaEditorModule(TPlanHost& host, const TEditorServices& services);

  // "Отчет": enabled for exactly one selected calculation area.
  void ShowView();
  TFloatingAction CalcAreaView;

 private:
  IMarkingSymbolsUi* Ui_;
};

void RegisterMarkingSymbolEditorModules(TPlanHost& host, const TEditorServices& services);
void UnregisterMarkingSymbolEditorModules(TPlanHost& host);

}  // namespace ulitsa
