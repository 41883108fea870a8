#include "items/BortEditor.h"

#include <cstdio>

#include "base/Numbers.h"
#include "model/ConnectedItems.h"
#include "model/Settings.h"
#include "plan/PlanHost.h"

namespace ulitsa {

namespace {

IBortEditorUi* EditorUi = nullptr;

constexpr char kCustomColorsSection[] = "CustomColors";
constexpr char kCustomColorsName[] = "List";

// The first curb's value, or "***" in grey when another selected curb differs from it.
template <class Get, class Show>
void ShowCommon(TInfoStringAction& cell, std::string& info, const std::vector<TBortItem*>& curbs, Get get, Show show) {
  if (curbs.empty()) return;
  for (const TBortItem* c : curbs)
    if (!(get(*c) == get(*curbs.front()))) {
      info = "***";
      cell.TextColor = uicolor::Grey;
      return;
    }
  info = show(get(*curbs.front()));
}

std::string ColorText(TColor c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "R %3d; G %3d; B %3d;", ColorR(c), ColorG(c), ColorB(c));
  return buf;
}

std::string Same(const std::string& s) { return s; }

}  // namespace

void InstallBortEditorUi(IBortEditorUi* ui) { EditorUi = ui; }

bool TBortEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TBortItem::kTag);
}

TBortEditorModule::TBortEditorModule(TPlanHost& host)
    : TContextDataModule(host),
      BortKind(this, kCategory, "Тип борта"),
      BortGost(this, kCategory, "Марка"),
      BortColor(this, kCategory, "Цвет"),
      BortDrawWidth(this, kCategory, "Ширина нарисовки"),
      BortWidth(this, kCategory, "Физ. ширина"),
      BortSq(this, kCategory, "Площадь"),
      CustomColors(RegReadString(kCustomColorsSection, kCustomColorsName)) {
  auto allCurbs = [this](TInfoStringAction&) { return !SelectedCurbs().empty(); };
  for (TInfoStringAction* cell : {&BortKind, &BortGost, &BortColor, &BortDrawWidth, &BortSq}) cell->OnGetValid = allCurbs;
  BortWidth.OnGetValid = [this](TInfoStringAction&) { return SelectedCurbs().size() == 1; };

  BortKind.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedCurbs(), [](const TBortItem& c) { return c.BortKind; }, Same);
  };
  BortGost.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedCurbs(), [](const TBortItem& c) { return c.BortGost; }, Same);
  };
  BortColor.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedCurbs(), [](const TBortItem& c) { return c.Color; }, ColorText);
  };
  BortDrawWidth.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedCurbs(), [](const TBortItem& c) { return c.DrawWidth; },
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
}

TBortEditorModule::~TBortEditorModule() { RegWriteString(kCustomColorsSection, kCustomColorsName, CustomColors); }

std::vector<TBortItem*> TBortEditorModule::SelectedCurbs() const {
  std::vector<TBortItem*> out;
  const TConnectedItems* sel = CurrentSelection();
  if (!sel) return out;
  for (int i = 0; i < sel->Count(); ++i) {
    auto* c = dynamic_cast<TBortItem*>(sel->Items(i));
    if (!c) return {};
    out.push_back(c);
  }
  return out;
}

double TBortEditorModule::SelectedArea() const {
  double sum = 0;
  for (TBortItem* c : SelectedCurbs()) sum += c->Area();
  return sum;
}

template <class F>
void TBortEditorModule::Apply(const std::vector<TBortItem*>& curbs, bool changedFirst, F copy) {
  if (changedFirst) curbs.front()->Points.MarkChanged(true);
  if (curbs.size() > 1 && EditorUi->Confirm(kSetForOthersQuestion)) {
    for (size_t i = 1; i < curbs.size(); ++i) {
      copy(*curbs.front(), *curbs[i]);
      curbs[i]->Points.MarkChanged(true);
    }
  }
  Host().Refresh();
}

void TBortEditorModule::EditKind() {
  auto curbs = SelectedCurbs();
  if (curbs.empty() || !EditorUi) return;
  std::string text = curbs.front()->BortKind;
  const bool ok = EditorUi->Dialogs().AskValue("Тип борта", TDialogPlace::AtMouse(), text);
  if (ok) curbs.front()->BortKind = text;
  Apply(curbs, ok, [](const TBortItem& from, TBortItem& to) { to.BortKind = from.BortKind; });
}

void TBortEditorModule::EditGost() {
  auto curbs = SelectedCurbs();
  if (curbs.empty() || !EditorUi) return;
  std::string text = curbs.front()->BortGost;
  if (!EditorUi->Dialogs().AskValue("Марка борта", TDialogPlace::AtMouse(), text)) return;
  curbs.front()->BortGost = text;
  Apply(curbs, true, [](const TBortItem& from, TBortItem& to) { to.BortGost = from.BortGost; });
}

void TBortEditorModule::EditDrawWidth() {
  auto curbs = SelectedCurbs();
  if (curbs.empty() || !EditorUi) return;
  float w = curbs.front()->DrawWidth;
  if (!AskSingle(EditorUi->Dialogs(), "Ширина нарисовки борта", TDialogPlace::AtMouse(), w)) return;
  curbs.front()->DrawWidth = w;
  Apply(curbs, true, [](const TBortItem& from, TBortItem& to) { to.DrawWidth = from.DrawWidth; });
}

void TBortEditorModule::EditColor() {
  auto curbs = SelectedCurbs();
  if (curbs.empty() || !EditorUi) return;
  const TColor c = curbs.front()->Color;
  TUiColor ui = UiRgb(ColorR(c), ColorG(c), ColorB(c));
  if (!EditorUi->ChooseColor(ui, CustomColors)) return;
  curbs.front()->Color = MakeColor(static_cast<uint8_t>(ui >> 16), static_cast<uint8_t>(ui >> 8),
                                   static_cast<uint8_t>(ui), 255);
  Apply(curbs, true, [](const TBortItem& from, TBortItem& to) { to.Color = from.Color; });
}

void RegisterBortEditorModule() { RegisterContextModule(ContextModuleClassOf<TBortEditorModule>()); }

}  // namespace ulitsa
