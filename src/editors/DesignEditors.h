#pragma once
// The editor modules of the design kinds and of survey cores: the style of design blocks ("Картинка"),
// the line style of design lines, the fill style of design figures, the fields of cores, and their tables.
#include <functional>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/DesignItems.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"
#include "reports/ReportList.h"

namespace ulitsa {

// The design line dialog ("Оформит.линия") without the window: it edits one line live, every change stored at
// once and the line drawn anew; OK keeps the changes, Cancel reads the six fields back from what they were.
class TDesignLineEditModel {
 public:
  // The line's fields are kept as they are now; `refresh` redraws the plan after each change.
  TDesignLineEditModel(TDesignLineItem& line, std::function<void()> refresh = {});
  TDesignLineItem& Line() { return Line_; }
  // The street's line style names (the page "Дополнительные").
  std::vector<std::string> StyleNames() const;
  // The page shown on opening: "Дополнительные" when the line's ExtStyle is one of the names.
  bool OpensOnStylesPage() const;

  void SetWidth(double v);
  // Only values other than 0 are taken.
  void SetPeriod(double v);
  void SetDisp(double v);
  // 0 "Сплошная", 1 "Штриховая", 2 "Штрих-пунктир".
  void SetStyle(int style);
  void SetColor(uint8_t r, uint8_t g, uint8_t b);
  void SetExtStyle(const std::string& name);

  // OK: unless the page shown is "Дополнительные" the line style is emptied; then, when `others` holds more
  // lines and `copyToOthers` says so, every one of them takes the six fields of this one.
  void Accept(bool stylesPageShown, const std::vector<TDesignLineItem*>& others,
              const std::function<bool()>& copyToOthers);
  // Cancel: the six fields as they were on opening.
  void Reject();

 private:
  struct TFields {
    TColor Color;
    float Width, Period, Disp;
    int32_t Style;
    std::string ExtStyle;
  };
  static TFields Of(const TDesignLineItem& l);
  static void Put(TDesignLineItem& l, const TFields& f);
  void Changed();
  TDesignLineItem& Line_;
  std::function<void()> Refresh_;
  TFields Saved_;
};

// What the design editors ask of the user.
class IDesignEditorUi : public IEditorModuleUi {
 public:
  virtual void ShowTable(const std::string& title, const TReportList& report) = 0;
  // The design line dialog at the mouse pointer, modal.
  virtual void EditDesignLine(TDesignLineEditModel& model, const std::vector<TDesignLineItem*>& selected) = 0;
  // The colour dialog with the custom colours `customColors` (kept under "CustomColors", "List").
  virtual bool ChooseColor(TUiColor& color, std::string& customColors) = 0;
};
// nullptr (services without DesignEditor): the cells show their values, the commands do nothing.

// Active when the current item is a design block or a survey core.
class TDsnBlockEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TDsnBlockEditorModule";
  static constexpr char kCategory[] = "Оформительский блок";
  static constexpr TKeyCode kBlockNameKey = 69;  // E
  static bool IsContextActive(TPlanHost& host);
  TDsnBlockEditorModule(TPlanHost& host, const TEditorServices& services);
  // Every selected item is a design block (cores are not); empty otherwise.
  std::vector<TDesignBlockItem*> SelectedBlocks() const;
  // "Наименование блока" among the library's names for the current block, then the others on Yes.
  void EditBlockName();
  // "Выбор направляющего контура" (key O): the selected blocks lose their direction items and the
  // direction-picking mode begins.
  void StartSelectAxis();
  // The picking mode's press: the design line, curve or axis nearest to the plan point within ten pixels
  // turns every selected block (none when nothing is that near). The mode stays until another is chosen
  // (Escape goes back to the one before).
  void PickDirection(const TXYZ& plan, double pixelSize);
  void ShowReport();
  static constexpr TKeyCode kSelectAxisKey = 79;  // O
  TInfoStringAction Picture;                      // "Картинка"
  TFloatingAction BlockName, SelectAxis, RepTable;
  TMouseEvents SelectAxisMode;

  ~TDsnBlockEditorModule() override;

 private:
  IDesignEditorUi* Ui_;
  TWeakRef<TMouseEvents> ModeBefore;
};

// Active when every selected item is a design line.
class TDesignLineEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TDesignLineEditorModule";
  static constexpr char kCategory[] = "Оформительская линия";
  static bool IsContextActive(TPlanHost& host);
  TDesignLineEditorModule(TPlanHost& host, const TEditorServices& services);
  std::vector<TDesignLineItem*> SelectedLines() const;
  // "Стиль линии": an empty entry and the street's line style names; sets ExtStyle.
  void EditLineStyle();
  // "DesignLine" (key E): the design line dialog on the current line, one undo step.
  void EditDesignLine();
  void ShowReport();
  static constexpr TKeyCode kDesignLineKey = 69;  // E
  TInfoStringAction StyleInfo;                    // "Стиль"
  TFloatingAction DesignLine, LineStyle, DesignLineRep;

 private:
  IDesignEditorUi* Ui_;
};

// Active when every selected item is a design figure.
class TDesignFigureEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TDesignFigureEditorModule";
  static constexpr char kCategory[] = "Оформительская фигура";
  static bool IsContextActive(TPlanHost& host);
  TDesignFigureEditorModule(TPlanHost& host, const TEditorServices& services);
  std::vector<TDesignFigureItem*> SelectedFigures() const;
  // "Стиль заполнения": an empty entry and the fill style names; sets FillStyle.
  void EditFillStyle();
  // The colour dialog; the choice becomes the current figure's FillColor (opaque), then the others' on Yes.
  void EditFillColor();
  void ShowReport();
  TInfoStringAction ColorInfo, ExtStyleInfo;  // "Цвет", "Стиль"
  TFloatingAction DesignFigureRep;

 private:
  IDesignEditorUi* Ui_;
};

// Active when the selection's first item is a survey core; its cells show with exactly one selected.
class TKernEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TKernEditorModule";
  static constexpr char kCategory[] = "Керн";
  static bool IsContextActive(TPlanHost& host);
  TKernEditorModule(TPlanHost& host, const TEditorServices& services);
  std::vector<TKernItem*> SelectedCores() const;
  void ShowReport();
  // "Подпись", "Материал1" … "Материал3", "Толщина1" … "Толщина3".
  TInfoStringAction Label, Material1, Material2, Material3, Thickness1, Thickness2, Thickness3;
  TFloatingAction KernTable;

 private:
  IDesignEditorUi* Ui_;
};

void RegisterDesignEditorModules(TPlanHost& host, const TEditorServices& services);
void UnregisterDesignEditorModules(TPlanHost& host);

}  // namespace ulitsa
