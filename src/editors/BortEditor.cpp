/*
 * Fills the status-grid cells of selected curbs and carries out the edits started by clicking
 * them. The constructor ties each cell and the report button to lambdas that ask SelectedCurbs
 * again on every call, so no curb pointer is kept between events. An edit takes its starting value
 * from the first curb, asks for a new one through Ui_, and hands it to the shared field rule,
 * which deals with the remaining curbs. The custom colours are read at construction, may be
 * changed by the colour dialog and are written back by the destructor.
 */
#include "editors/BortEditor.h"

#include "reports/LinearReports.h"
#include "reports/ReportTables.h"

#include <cstdio>

#include "base/Numbers.h"
#include "model/ConnectedItems.h"
#include "plan/PlanHost.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

constexpr char kCustomColorsSection[] = "CustomColors";
constexpr char kCustomColorsName[] = "List";
// The image of the curb table command in Img24x24.
constexpr int kBortTableImage = 71;

}  // namespace

bool TBortEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TBortItem::kTag);
}

// Services_ is kept as a reference, so the services must outlive the module. Ui_ may be null,
// which the edit methods test before asking anything.
TBortEditorModule::TBortEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), BortKind(this, kCategory, "Тип борта"), BortGost(this, kCategory, "Марка"),
      BortColor(this, kCategory, "Цвет"), BortDrawWidth(this, kCategory, "Ширина нарисовки"),
      BortWidth(this, kCategory, "Физ. ширина"), BortSq(this, kCategory, "Площадь"),
      SaveReport(this, kCategory, kBortReportTitle), Services_(services), Ui_(services.BortEditor),
      CustomColors(RegReadString(kCustomColorsSection, kCustomColorsName)) {
  // One predicate serves these cells and is copied into each; a selection with anything but curbs
  // makes SelectedCurbs empty and the cells invalid.
  auto allCurbs = [this](TInfoStringAction&) { return !SelectedCurbs().empty(); };
  for (TInfoStringAction* cell : {&BortKind, &BortGost, &BortColor, &BortDrawWidth, &BortSq})
    cell->OnGetValid = allCurbs;
  // The physical width is shown for a single curb only, as it comes from CurbWidth of that curb
  // and has no click handler.
  BortWidth.OnGetValid = [this](TInfoStringAction&) { return SelectedCurbs().size() == 1; };

  BortKind.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedCurbs(), [](const TBortItem& c) { return c.BortKind; });
  };
  BortGost.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedCurbs(), [](const TBortItem& c) { return c.BortGost; });
  };
  BortColor.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(
        a, info, SelectedCurbs(), [](const TBortItem& c) { return c.Color; }, ColorCellText);
  };
  BortDrawWidth.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(
        a, info, SelectedCurbs(), [](const TBortItem& c) { return c.DrawWidth; },
        [](float w) { return FormatFixedWidth(w, 2, 2); });
  };
  BortWidth.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    auto curbs = SelectedCurbs();
    if (curbs.size() == 1) info = FormatFixedWidth(curbs.front()->CurbWidth(), 3, 2);
  };
  BortSq.OnGetInfo = [this](TInfoStringAction&, std::string& info) { info = FormatFixedWidth(SelectedArea(), 5, 1); };

  BortKind.OnClick = [this](TInfoStringAction&) { EditKind(); };
  BortGost.OnClick = [this](TInfoStringAction&) { EditGost(); };
  BortColor.OnClick = [this](TInfoStringAction&) { EditColor(); };
  BortDrawWidth.OnClick = [this](TInfoStringAction&) { EditDrawWidth(); };
  SaveReport.SetImage(Img24x24, kBortTableImage);
  SaveReport.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = a.Visible = !SelectedCurbs().empty(); };
  SaveReport.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

// The emptiness test must come first, because the street of the report is taken from the first
// curb. ShowReport in the services is optional and is tested before the call.
void TBortEditorModule::ShowReport() {
  const std::vector<TBortItem*> curbs = SelectedCurbs();
  if (curbs.empty() || !Services_.ShowReport) return;
  Services_.ShowReport(kBortReportTitle,
                       BortReport(curbs.front()->Street(), std::vector<TAbstractItem*>(curbs.begin(), curbs.end())));
}

TBortEditorModule::~TBortEditorModule() { RegWriteString(kCustomColorsSection, kCustomColorsName, CustomColors); }

// No current selection is treated like an empty one, so callers need no null test of their own.
std::vector<TBortItem*> TBortEditorModule::SelectedCurbs() const {
  const TConnectedItems* sel = CurrentSelection();
  return sel ? AllOf<TBortItem>(sel->All()) : std::vector<TBortItem*>{};
}

double TBortEditorModule::SelectedArea() const {
  double sum = 0;
  for (TBortItem* c : SelectedCurbs()) sum += c->Area();
  return sum;
}

namespace {
// Builds the getter and setter for a plain data member. The member pointer is captured by value,
// so the pair stays usable after this function returns.
template <class V>
TEditorField<TBortItem, V> Field(V TBortItem::*member) {
  return {[member](const TBortItem& c) { return c.*member; }, [member](TBortItem& c, const V& v) { c.*member = v; }};
}
}  // namespace

void TBortEditorModule::EditKind() {
  if (!Ui_) return;
  // With Always, the question about the other curbs follows even a cancelled dialog; the other
  // edits here pass AfterOk.
  EditTextField(SelectedCurbs(), "Тип борта", TAskOthers::Always, *Ui_, &Host(), Field(&TBortItem::BortKind));
}

void TBortEditorModule::EditGost() {
  if (!Ui_) return;
  EditTextField(SelectedCurbs(), "Марка борта", TAskOthers::AfterOk, *Ui_, &Host(), Field(&TBortItem::BortGost));
}

void TBortEditorModule::EditDrawWidth() {
  auto curbs = SelectedCurbs();
  if (curbs.empty() || !Ui_) return;
  constexpr char kPrompt[] = "Ширина нарисовки борта";
  float w = curbs.front()->DrawWidth;
  std::optional<float> value;
  // The value stays empty when the dialog is cancelled, and the rule below is still called with
  // it, so the rule alone decides what a cancelled edit means.
  if (AskSingle(Ui_->Dialogs(), kPrompt, TDialogPlace::AtMouse(), w)) value = w;
  ApplyFieldEdit(curbs, kPrompt, value, TAskOthers::AfterOk, *Ui_, &Host(), Field(&TBortItem::DrawWidth));
}

void TBortEditorModule::EditColor() {
  auto curbs = SelectedCurbs();
  if (curbs.empty() || !Ui_) return;
  const TColor c = curbs.front()->Color;
  // The dialog works without alpha. The choice is unpacked from 0xRRGGBB, so 0x804020 becomes red
  // 0x80, green 0x40, blue 0x20, and the stored colour gets alpha 255.
  TUiColor ui = UiRgb(ColorR(c), ColorG(c), ColorB(c));
  std::optional<TColor> value;
  if (Ui_->ChooseColor(ui, CustomColors))
    value = MakeColor(static_cast<uint8_t>(ui >> 16), static_cast<uint8_t>(ui >> 8), static_cast<uint8_t>(ui), 255);
  ApplyFieldEdit(curbs, "Цвет борта", value, TAskOthers::AfterOk, *Ui_, &Host(), Field(&TBortItem::Color));
}

void RegisterBortEditorModule(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TBortEditorModule>(services));
}

// Removal goes by class name, so kClassName must stay the name under which the module was
// registered.
void UnregisterBortEditorModule(TPlanHost& host) { host.UnregisterContextModule(TBortEditorModule::kClassName); }

}  // namespace ulitsa
