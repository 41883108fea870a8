#pragma once
// The editor modules of text labels, dimension lines, reference points, radius and slope measures, defects,
// manholes, grates and bus stops: their status-grid cells, their commands and their tables.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/DefectItems.h"
#include "items/LabelItems.h"
#include "items/PointObjects.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"

namespace ulitsa {

// What these editors ask of the user beyond the value dialogs.
class IPointEditorsUi : public IEditorModuleUi {
 public:
  // The colour dialog preset to `color` (custom colours in their stored form, which the dialog may change).
  virtual bool ChooseColor(TUiColor& color, std::string& customColors) = 0;
  // The font dialog (scalable fonts only, size fixed): OK answers the family and the style.
  virtual bool ChooseFont(std::string& name, uint8_t& style) = 0;
  // "Привязка": nine buttons, the current anchor pressed; OK answers the anchor chosen.
  virtual bool ChooseTextAlign(uint8_t& align) = 0;
};

// Shared by the modules below: the host, the services and the colour dialog's custom colours.
class TPointEditorModuleBase : public TContextDataModule {
 public:
  TPointEditorModuleBase(TPlanHost& host, const TEditorServices& services);
  ~TPointEditorModuleBase() override;

 protected:
  // The selected items when every one is a T; empty otherwise.
  template <class T>
  std::vector<T*> Selected() const {
    return AllOf<T>(SelectionItems(CurrentSelection()));
  }
  void Show(const std::string& title, const TReportList& report) const;
  // Chooses a colour, answering it opaque.
  std::optional<TColor> AskColor(TColor current);
  const TEditorServices& Services_;
  IPointEditorsUi* Ui_;
  std::string CustomColors;
};

class TTextLabelEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TTextLabelEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TTextLabelEditorModule(TPlanHost& host, const TEditorServices& services);

  void EditText();
  void EditFont();
  void EditOutline();
  void EditColor();
  void EditSize();
  void EditAlign();
  // Every selected label of two points turns a quarter to the left; stops at the first without two.
  void Rotate90();

  TInfoStringAction TextInfo, FontInfo, OutLineInfo, ColorInfo, SizeInfo;
  TFloatingAction AlignEditor, TextRot90, TextLabelReport;
};

class TRazmerEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TRazmerEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TRazmerEditorModule(TPlanHost& host, const TEditorServices& services);
  ~TRazmerEditorModule() override;

  TRazmerItem* Current() const;
  // The crossings with the visible kinds but dimension lines.
  void AutoDimention();
  // Sets or clears custom texts; setting them opens the list of texts.
  void ToggleCustomTexts();
  // Follows no line any more, and the contour-picking mode starts.
  void ClearExtContour();
  // The picking mode's press: the nearest visible marking line, design line, curve or axis within ten
  // pixels becomes the line followed (none when nothing is hit); the mode ends.
  void PickExtContour(const TXYZ& p, double pixel);

  TFloatingAction RazmerAutoDimention, ExtContour, CustomTexts;
  TMouseEvents PickContourMode;

 private:
  void EndPick();
  TWeakRef<TMouseEvents> ModeBefore;
};

class TRulerEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TRulerEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TRulerEditorModule(TPlanHost& host, const TEditorServices& services);
  ~TRulerEditorModule() override;

  TRulerItem* Current() const;
  // The selected point S when it is a valid index other than 0; -1 otherwise.
  int SelectedPoint() const;
  void Arrange();
  void EditEdgeLength();
  void EditColor();
  // Two items selected, the second a line or an area: its drawn polyline is remembered and the
  // perpendicular mode starts. Raises "TCustomEditorsDataModule.RulerOrtoExecute: Empty contour" for a
  // line that is not drawn.
  void StartOrto();
  // The perpendicular mode at plan point p: among the remembered segments onto which p projects strictly
  // inside, the one with the smallest signed offset; the points line up across it.
  void OrtoAt(const TXYZ& p);

  TFloatingAction RulerArrange, RulerEdgeLen, RulerOrto, RulerColor;
  TMouseEvents OrtoMode;

 private:
  TXYZArray OrtoLine;
  TWeakRef<TMouseEvents> ModeBefore;
};

class TRadiusMeasureEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TRadiusMeasureEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TRadiusMeasureEditorModule(TPlanHost& host, const TEditorServices& services);
  TInfoStringAction RadiusInfo, TurnInfo;
  TFloatingAction RadiusReport;
};

class TSlopeEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TSlopeEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TSlopeEditorModule(TPlanHost& host, const TEditorServices& services);
  TInfoStringAction SlopeInfo, RadiusInfo;
  TFloatingAction SlopeReport;
};

class TLnDefectEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TLnDefectEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TLnDefectEditorModule(TPlanHost& host, const TEditorServices& services);
  TFloatingAction Report;
};

class TSqDefectEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TSqDefectEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TSqDefectEditorModule(TPlanHost& host, const TEditorServices& services);
  TFloatingAction Report;
};

class TKolodEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TKolodEditorModule";
  static constexpr char kCategory[] = "Колодец";
  static bool IsContextActive(TPlanHost& host);
  TKolodEditorModule(TPlanHost& host, const TEditorServices& services);

  void EditOwner();
  // The current manhole's label position steps on.
  void StepTextAlign();
  // A manhole and a text label selected: the label's text becomes the owner and the label goes.
  void OwnerFromLabel();
  void AutoAssignOwners();
  // Leaves the manholes without an owner selected and says how many there are.
  void CheckOwners();

  TInfoStringAction KolodOwnerInfo;
  TFloatingAction TextAlign, OwnerFromText, AutoOwner, Check_Owner, SaveReport;
};

class TReshetEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TReshetEditorModule";
  static bool IsContextActive(TPlanHost& host);
  TReshetEditorModule(TPlanHost& host, const TEditorServices& services);
  TFloatingAction SaveReport;
};

class TStopEditorModule : public TPointEditorModuleBase {
 public:
  static constexpr char kClassName[] = "TStopEditorModule";
  static constexpr char kCategory[] = "Остановка";
  static bool IsContextActive(TPlanHost& host);
  TStopEditorModule(TPlanHost& host, const TEditorServices& services);

  void EditName();
  void EditRoutes();
  void EditPavilion();
  void EditLength();
  void EditWidth();
  void EditPlatform();

  TInfoStringAction NameInfo, RootsInfo, HasPavInfo, LengthInfo, WidthInfo, SqInfo, DistanceRWInfo, AxSideInfo,
      AxStartInfo, AxFinInfo, KarmanSqInfo, OwnTrotSqInfo;
  TFloatingAction SaveReport;
};

// Puts the module classes among the host's context modules (the services outlive the registration); the
// second call takes them off again.
void RegisterPointEditorModules(TPlanHost& host, const TEditorServices& services);
void UnregisterPointEditorModules(TPlanHost& host);

}  // namespace ulitsa
