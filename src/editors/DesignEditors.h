#pragma once
// The editor modules of the design kinds and of survey cores: the style of design blocks ("Картинка"),
// the line style of design lines, the fill style of design figures, the fields of cores, and their tables.
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/DesignItems.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "reports/ReportList.h"

namespace ulitsa {

// What the design editors ask of the user.
class IDesignEditorUi : public IEditorModuleUi {
 public:
  virtual void ShowTable(const std::string& title, const TReportList& report) = 0;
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
  void ShowReport();
  TInfoStringAction Picture;  // "Картинка"
  TFloatingAction BlockName, RepTable;

 private:
  IDesignEditorUi* Ui_;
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
  void ShowReport();
  TInfoStringAction StyleInfo;  // "Стиль"
  TFloatingAction LineStyle, DesignLineRep;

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
