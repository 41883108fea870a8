/*
 * Lets the user edit and tabulate the design blocks, lines, figures and survey cores of a plan,
 * with one context module for each kind. Cells, buttons and clicks look the selection up again
 * each time through SelectedOfKind, which yields nothing for a mixed selection. Names are chosen
 * through ChooseName and tables shown through Show. Picking a guide for blocks runs as a mouse
 * mode that remembers the mode before it. The line dialog works on TDesignLineEditModel, which
 * writes into the line at once and keeps a copy for Reject, inside an undo step opened by the
 * module.
 */
#include "editors/DesignEditors.h"

#include <algorithm>
#include <cstdio>

#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"
#include "reports/DesignReports.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

// All or nothing: two lines and one axis give an empty list for lines, not the two lines, so an
// edit never reaches part of a mixed selection. Callers can treat an empty result as both nothing
// selected and wrong kind.
template <class T>
std::vector<T*> SelectedOfKind(const TConnectedItems* sel) {
  std::vector<T*> out;
  if (!sel) return out;
  for (TAbstractItem* it : sel->All()) {
    if (!it || it->KindTag() != T::kTag) return {};
    // The exact tag match above is what makes this unchecked cast valid.
    out.push_back(static_cast<T*>(it));
  }
  return out;
}

// Common path of the table commands. The street comes from the first item, so the empty test has
// to stand before it, and the items are passed on as base pointers because the report builders
// share one signature.
template <class T>
void Show(IDesignEditorUi* ui, const std::vector<T*>& items, const char* title,
          TReportList (*build)(TStreetStructure&, const std::vector<TAbstractItem*>&)) {
  if (items.empty() || !ui) return;
  ui->ShowTable(title, build(items.front()->Street(), std::vector<TAbstractItem*>(items.begin(), items.end())));
}

// A choice among `names` for a text field of the items, then the rule for the others.
template <class T>
void ChooseName(const std::vector<T*>& items, const std::string& caption, std::vector<std::string> names,
                IDesignEditorUi* ui, TPlanHost& host, const TEditorField<T, std::string>& field) {
  // Without a window interface or items nothing is asked and nothing changes.
  if (items.empty() || !ui) return;
  std::string text = field.Get(*items.front());
  std::optional<std::string> value;
  // The dialog is preset with the first item's text and writes the choice into the same variable.
  // After a cancel the value stays empty, and the field rule still gets the call.
  if (ui->Dialogs().SelectString(TDialogPlace::AtMouse(), caption, true, text, names)) value = text;
  ApplyFieldEdit(items, caption, value, TAskOthers::AfterOk, *ui, &host, field);
}

// Sets the image list together with the index, since the index means something only within
// Img24x24.
void SetPicture(TFloatingAction& a, int image) {
  a.Images = &Img24x24;
  a.ImageIndex = image;
}

// The images of these editors' buttons in Img24x24.
constexpr int kBlockNameImage = 230, kSelectAxisImage = 231, kBlockTableImage = 232, kDesignLineImage = 233,
              kLineStyleImage = 234, kLineTableImage = 235, kFigureTableImage = 236, kKernTableImage = 237;

}  // namespace

// ---- blocks ----

bool TDsnBlockEditorModule::IsContextActive(TPlanHost& host) {
  const TAbstractItem* it = host.CurrentItem();
  return it && (it->KindTag() == TDesignBlockItem::kTag || it->KindTag() == TKernItem::kTag);
}

TDsnBlockEditorModule::TDsnBlockEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), Picture(this, kCategory, "Картинка"), BlockName(this, "Редактор", "Выбор картинки"),
      SelectAxis(this, "Редактор", "Выбор направляющего контура"), RepTable(this, "Редактор", kDesignBlockReportTitle),
      SelectAxisMode(this, "Выбор направляющего контура"), Ui_(services.DesignEditor) {
  Picture.OnGetValid = [this](TInfoStringAction&) { return !SelectedBlocks().empty(); };
  Picture.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedBlocks(), [](const TDesignBlockItem& b) { return b.StyleName; });
  };
  Picture.OnClick = [this](TInfoStringAction&) { EditBlockName(); };
  SetPicture(BlockName, kBlockNameImage);
  SetPicture(SelectAxis, kSelectAxisImage);
  SetPicture(RepTable, kBlockTableImage);
  // The three commands share one state rule: hidden and disabled together unless the selection is
  // blocks only.
  for (TFloatingAction* a : {&BlockName, &SelectAxis, &RepTable}) {
    a->OnUpdateState = [this](TFloatingAction& self) { self.Visible = self.Enabled = !SelectedBlocks().empty(); };
  }
  BlockName.ShortCut = kBlockNameKey;
  BlockName.OnExecute = [this](TFloatingAction&) { EditBlockName(); };
  RepTable.OnExecute = [this](TFloatingAction&) { ShowReport(); };
  SelectAxis.ShortCut = kSelectAxisKey;
  SelectAxis.OnExecute = [this](TFloatingAction&) { StartSelectAxis(); };
  // Only the left button picks. The size of a pixel at the pointer goes along, so that the reach
  // of the pick follows the zoom of the plan.
  SelectAxisMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Left) PickDirection(e.Plan, Host().PixelSize(e.X, e.Y));
  };
  // The mode depends on the blocks: once the selection holds something else, there is nothing a
  // picked guide could be given to.
  SelectAxisMode.OnCheckContext = [this](TMouseEvents&) { return !SelectedBlocks().empty(); };
  SelectAxisMode.OnKeyDown = [this](TMouseEvents&, const TKeyEvent& e) {
    if (e.Key != vk::Escape) return false;
    // The earlier mode is taken out and the reference reset before switching, so the next start
    // remembers afresh. The reference is weak, so the pointer is null if that mode no longer
    // exists. Links cleared by StartSelectAxis stay cleared after Esc.
    TMouseEvents* before = ModeBefore.Get();
    ModeBefore.Reset();
    Host().SetMouseMode(before);
    return true;
  };
  Host().LeaveWhenDestroyed(SelectAxisMode);
}

// The mode is a member of this module, so the host has to let go of it before the members are
// destroyed.
TDsnBlockEditorModule::~TDsnBlockEditorModule() { Host().ReleaseMode(SelectAxisMode); }

// Starting the command already clears the old directions, as one undo step of its own; each later
// pick makes another step. A user who starts and then presses Esc is left with blocks without a
// direction.
void TDsnBlockEditorModule::StartSelectAxis() {
  const auto blocks = SelectedBlocks();
  if (blocks.empty()) return;
  {
    TUndoStep step(blocks.front()->Street(), SelectAxis.Hint);
    // Blocks without a direction are left alone, so they are not recorded as changed.
    for (TDesignBlockItem* b : blocks)
      if (b->DirectionItem()) editor_rule::ChangeItem(*b, [b] { b->DirectionItems().Clear(); });
  }
  // Starting again while already picking must not overwrite the remembered mode: ModeBefore would
  // then point at the picking mode itself and Esc could not leave it.
  if (Host().ActiveMode() != &SelectAxisMode) ModeBefore = Host().ActiveMode();
  Host().SetMouseMode(&SelectAxisMode);
  Host().Refresh();
}

// Gives the blocks the guide nearest to the click. The mode is not left here, so a further click
// can correct the choice until Esc.
void TDsnBlockEditorModule::PickDirection(const TXYZ& plan, double pixelSize) {
  const auto blocks = SelectedBlocks();
  if (blocks.empty()) return;
  TStreetStructure& street = blocks.front()->Street();
  static const TTagSet guides = TTagSet::Of({TKind::DesignLine, TKind::ArcCoords, TKind::Axis});
  // The reach is ten pixels in plan units: with a pixel of 0.05 it is 0.5. When no guide lies
  // within it the result is null, and the loop below then only clears the directions.
  TAbstractItem* guide = street.NearestItem(plan, guides, nullptr, 10 * pixelSize);
  {
    TUndoStep step(street, SelectAxis.Hint);
    for (TDesignBlockItem* b : blocks)
      if (b->DirectionItem() != guide)
        editor_rule::ChangeItem(*b, [b, guide] {
          // Clearing before adding keeps at most one direction item in each block.
          b->DirectionItems().Clear();
          if (guide) b->DirectionItems().AddItem(guide);
        });
  }
  Host().Refresh();
}

std::vector<TDesignBlockItem*> TDsnBlockEditorModule::SelectedBlocks() const {
  return SelectedOfKind<TDesignBlockItem>(CurrentSelection());
}

void TDsnBlockEditorModule::EditBlockName() {
  const auto blocks = SelectedBlocks();
  if (blocks.empty()) return;
  std::vector<std::string> names;
  // The choices come from the street of the first selected block; an empty list of styles still
  // opens the dialog.
  for (const TDsnBlockDef& d : blocks.front()->Street().BlockDefs.Styles) names.push_back(d.Name);
  ChooseName<TDesignBlockItem>(blocks, "Наименование блока", names, Ui_, Host(),
                               {[](const TDesignBlockItem& b) { return b.StyleName; },
                                [](TDesignBlockItem& b, const std::string& v) { b.StyleName = v; }});
}

void TDsnBlockEditorModule::ShowReport() { Show(Ui_, SelectedBlocks(), kDesignBlockReportTitle, &DesignBlockReport); }

// ---- lines ----

TDesignLineEditModel::TDesignLineEditModel(TDesignLineItem& line, std::function<void()> refresh)
    : Line_(line), Refresh_(std::move(refresh)), Saved_(Of(line)) {}

// The braces fill TFields by position, so the order here must match its declaration. A field added
// to the dialog belongs here and in Put, or Reject will not restore it and Accept will not copy
// it.
TDesignLineEditModel::TFields TDesignLineEditModel::Of(const TDesignLineItem& l) {
  return {l.Color, l.Width, l.Period, l.Disp, l.Style, l.ExtStyle};
}

// Only writes the fields and marks the points changed; the caller must have called NoteItemChange
// first, as Accept and Reject do.
void TDesignLineEditModel::Put(TDesignLineItem& l, const TFields& f) {
  l.Color = f.Color;
  l.Width = f.Width;
  l.Period = f.Period;
  l.Disp = f.Disp;
  l.Style = f.Style;
  l.ExtStyle = f.ExtStyle;
  l.Points.MarkChanged(true);
}

std::vector<std::string> TDesignLineEditModel::StyleNames() const {
  std::vector<std::string> names;
  for (const TDsnLineDef& d : Line_.Street().LineDefs.Styles) names.push_back(d.Name);
  return names;
}

// True if the line's style name is one the street still defines. A name left over from a style
// that is gone does not count.
bool TDesignLineEditModel::OpensOnStylesPage() const {
  const auto names = StyleNames();
  return std::find(names.begin(), names.end(), Line_.ExtStyle) != names.end();
}

// Common ending of the setters. Each notes the line before writing, then comes here, so undo gets
// the old value and the redraw shows the new one.
void TDesignLineEditModel::Changed() {
  Line_.Points.MarkChanged(true);
  if (Refresh_) Refresh_();
}

void TDesignLineEditModel::SetWidth(double v) {
  NoteItemChange(&Line_);
  Line_.Width = static_cast<float>(v);
  Changed();
}

void TDesignLineEditModel::SetPeriod(double v) {
  // A zero period is dropped without a note or redraw and the line keeps its previous one.
  // Negative values are let through.
  if (v == 0) return;
  NoteItemChange(&Line_);
  Line_.Period = static_cast<float>(v);
  Changed();
}

void TDesignLineEditModel::SetDisp(double v) {
  NoteItemChange(&Line_);
  Line_.Disp = static_cast<float>(v);
  Changed();
}

void TDesignLineEditModel::SetStyle(int style) {
  NoteItemChange(&Line_);
  Line_.Style = style;
  Changed();
}

void TDesignLineEditModel::SetColor(uint8_t r, uint8_t g, uint8_t b) {
  NoteItemChange(&Line_);
  // The dialog supplies no alpha, so the line is always made opaque.
  Line_.Color = MakeColor(r, g, b, 255);
  Changed();
}

void TDesignLineEditModel::SetExtStyle(const std::string& name) {
  NoteItemChange(&Line_);
  Line_.ExtStyle = name;
  Changed();
}

// The setters have already changed the line, so accepting only settles the style page and the
// copying. The list of others may contain the edited line itself.
void TDesignLineEditModel::Accept(bool stylesPageShown, const std::vector<TDesignLineItem*>& others,
                                  const std::function<bool()>& copyToOthers) {
  NoteItemChange(&Line_);
  // Confirming from a page other than the styles page drops the named style, leaving the line to
  // its own colour, width and style. This happens before the fields are gathered below, so the
  // copies lose the name too.
  if (!stylesPageShown) Line_.ExtStyle.clear();
  Line_.Points.MarkChanged(true);
  // More than one is the test because the list includes the edited line. The order of the
  // conditions matters: the question is asked only when there is someone to copy to and a function
  // to ask with.
  if (others.size() > 1 && copyToOthers && copyToOthers()) {
    const TFields f = Of(Line_);
    for (TDesignLineItem* o : others)
      if (o != &Line_) {
        NoteItemChange(o);
        Put(*o, f);
      }
  }
  if (Refresh_) Refresh_();
}

// Puts back all the fields saved at the opening, whichever were changed. The other lines need
// nothing, as they are written only by Accept. The step itself is left to whoever opened it.
void TDesignLineEditModel::Reject() {
  NoteItemChange(&Line_);
  Put(Line_, Saved_);
  if (Refresh_) Refresh_();
}

// Needs the whole selection to be lines, so one item of another kind switches the module off.
bool TDesignLineEditorModule::IsContextActive(TPlanHost& host) {
  return !SelectedOfKind<TDesignLineItem>(host.CurrentSelection()).empty();
}

TDesignLineEditorModule::TDesignLineEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), StyleInfo(this, kCategory, "Стиль"), DesignLine(this, "Редактор", "Оформит.линия"),
      LineStyle(this, "Редактор", "Стиль линии"), DesignLineRep(this, "Редактор", kDesignLineReportTitle),
      Ui_(services.DesignEditor) {
  StyleInfo.OnGetValid = [this](TInfoStringAction&) { return !SelectedLines().empty(); };
  StyleInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    // The cell shows TypeName, while a click edits ExtStyle, the name of a style from the street.
    ShowCommon(a, info, SelectedLines(), [](const TDesignLineItem& l) { return l.TypeName(); });
  };
  StyleInfo.OnClick = [this](TInfoStringAction&) { EditLineStyle(); };
  SetPicture(DesignLine, kDesignLineImage);
  SetPicture(LineStyle, kLineStyleImage);
  SetPicture(DesignLineRep, kLineTableImage);
  for (TFloatingAction* a : {&DesignLine, &LineStyle, &DesignLineRep}) {
    a->OnUpdateState = [this](TFloatingAction& self) { self.Visible = self.Enabled = !SelectedLines().empty(); };
  }
  DesignLine.ShortCut = kDesignLineKey;
  DesignLine.OnExecute = [this](TFloatingAction&) { EditDesignLine(); };
  LineStyle.OnExecute = [this](TFloatingAction&) { EditLineStyle(); };
  DesignLineRep.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

std::vector<TDesignLineItem*> TDesignLineEditorModule::SelectedLines() const {
  return SelectedOfKind<TDesignLineItem>(CurrentSelection());
}

void TDesignLineEditorModule::EditLineStyle() {
  const auto lines = SelectedLines();
  if (lines.empty()) return;
  // The empty first entry lets the user take a named style off the line again.
  std::vector<std::string> names{""};
  for (const TDsnLineDef& d : lines.front()->Street().LineDefs.Styles) names.push_back(d.Name);
  ChooseName<TDesignLineItem>(lines, "Стиль линии", names, Ui_, Host(),
                              {[](const TDesignLineItem& l) { return l.ExtStyle; },
                               [](TDesignLineItem& l, const std::string& v) { l.ExtStyle = v; }});
}

void TDesignLineEditorModule::EditDesignLine() {
  const auto lines = SelectedLines();
  if (lines.empty() || !Ui_) return;
  {
    // The model only notes changes and opens no step, so the step must exist before it. Being
    // declared first, it is also destroyed last, after the model. The braces close it before the
    // final redraw.
    TUndoStep step(lines.front()->Street(), "Оформит.линия");
    TDesignLineEditModel model(*lines.front(), [this] { Host().Refresh(); });
    // The full list goes along, first line included; Accept skips that one when copying.
    Ui_->EditDesignLine(model, lines);
  }
  Host().Refresh();
}

void TDesignLineEditorModule::ShowReport() { Show(Ui_, SelectedLines(), kDesignLineReportTitle, &DesignLineReport); }

// ---- figures ----

bool TDesignFigureEditorModule::IsContextActive(TPlanHost& host) {
  return !SelectedOfKind<TDesignFigureItem>(host.CurrentSelection()).empty();
}

TDesignFigureEditorModule::TDesignFigureEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), ColorInfo(this, kCategory, "Цвет"), ExtStyleInfo(this, kCategory, "Стиль"),
      DesignFigureRep(this, "Редактор", kDesignFigureReportTitle), Ui_(services.DesignEditor) {
  for (TInfoStringAction* cell : {&ColorInfo, &ExtStyleInfo})
    cell->OnGetValid = [this](TInfoStringAction&) { return !SelectedFigures().empty(); };
  ColorInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    // Figures of different colours are handled by ShowCommon; ColorCellText only turns one colour
    // into the text of the cell.
    ShowCommon(
        a, info, SelectedFigures(), [](const TDesignFigureItem& f) { return f.FillColor; }, &ColorCellText);
  };
  ExtStyleInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, SelectedFigures(), [](const TDesignFigureItem& f) { return f.FillStyle; });
  };
  ExtStyleInfo.OnClick = [this](TInfoStringAction&) { EditFillStyle(); };
  ColorInfo.OnClick = [this](TInfoStringAction&) { EditFillColor(); };
  SetPicture(DesignFigureRep, kFigureTableImage);
  DesignFigureRep.OnUpdateState = [this](TFloatingAction& self) {
    self.Visible = self.Enabled = !SelectedFigures().empty();
  };
  DesignFigureRep.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

std::vector<TDesignFigureItem*> TDesignFigureEditorModule::SelectedFigures() const {
  return SelectedOfKind<TDesignFigureItem>(CurrentSelection());
}

void TDesignFigureEditorModule::EditFillStyle() {
  const auto figs = SelectedFigures();
  if (figs.empty()) return;
  // As with lines, the empty entry stands for no named style.
  std::vector<std::string> names{""};
  for (const TDsnFigDef& d : figs.front()->Street().FigDefs.Styles) names.push_back(d.Name);
  ChooseName<TDesignFigureItem>(figs, "Стиль заполнения", names, Ui_, Host(),
                                {[](const TDesignFigureItem& f) { return f.FillStyle; },
                                 [](TDesignFigureItem& f, const std::string& v) { f.FillStyle = v; }});
}

void TDesignFigureEditorModule::EditFillColor() {
  const auto figs = SelectedFigures();
  if (figs.empty() || !Ui_) return;
  const TColor c = figs.front()->FillColor;
  TUiColor chosen = UiRgb(ColorR(c), ColorG(c), ColorB(c));
  // The custom colours are read for each call, unlike in the curb editor, which holds them for the
  // life of its module.
  std::string custom = RegReadString("CustomColors", "List");
  std::optional<TColor> value;
  if (Ui_->ChooseColor(chosen, custom)) {
    // They are stored only after OK, so custom colours changed in a cancelled dialog are not kept.
    RegWriteString("CustomColors", "List", custom);
    // The bytes come out of 0xRRGGBB: 0x00FF80 gives red 0, green 255 and blue 128. An alpha the
    // fill had before is replaced by 255.
    value = MakeColor(static_cast<uint8_t>(chosen >> 16), static_cast<uint8_t>(chosen >> 8),
                      static_cast<uint8_t>(chosen), 255);
  }
  ApplyFieldEdit<TDesignFigureItem, TColor>(figs, "Цвет", value, TAskOthers::AfterOk, *Ui_, &Host(),
                                            {[](const TDesignFigureItem& f) { return f.FillColor; },
                                             [](TDesignFigureItem& f, const TColor& v) { f.FillColor = v; }});
}

void TDesignFigureEditorModule::ShowReport() {
  Show(Ui_, SelectedFigures(), kDesignFigureReportTitle, &DesignFigureReport);
}

// ---- survey cores ----

bool TKernEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TKernItem::kTag);
}

TKernEditorModule::TKernEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), Label(this, kCategory, "Подпись"), Material1(this, kCategory, "Материал1"),
      Material2(this, kCategory, "Материал2"), Material3(this, kCategory, "Материал3"),
      Thickness1(this, kCategory, "Толщина1"), Thickness2(this, kCategory, "Толщина2"),
      Thickness3(this, kCategory, "Толщина3"), KernTable(this, "Редактор", kKernReportTitle),
      Ui_(services.DesignEditor) {
  // The text and thickness cells are valid for exactly one core, so their getters and clicks can
  // work on the first of the list without comparing values.
  const auto one = [this](TInfoStringAction&) { return SelectedCores().size() == 1; };
  using TText = std::string TKernItem::*;
  using TNumber = float TKernItem::*;
  // Pairs each cell with its member, so a further text needs only a row here, besides the cell
  // itself.
  const std::pair<TInfoStringAction*, TText> texts[] = {{&Label, &TKernItem::CoreLabel},
                                                        {&Material1, &TKernItem::Material1},
                                                        {&Material2, &TKernItem::Material2},
                                                        {&Material3, &TKernItem::Material3}};
  for (const auto& [cell, member] : texts) {
    cell->OnGetValid = one;
    // The member pointer is copied into the lambda because the loop variable is gone by the time
    // the cell asks for its text.
    cell->OnGetInfo = [this, m = member](TInfoStringAction&, std::string& info) {
      if (const auto cores = SelectedCores(); !cores.empty()) info = (*cores.front()).*m;
    };
    // The label has a prompt of its own, and the materials share one. The string is captured by
    // copy, as it lives only for this turn of the loop.
    const std::string prompt = cell == &Label ? "Подпись" : "Материал слоя";
    cell->OnClick = [this, m = member, prompt](TInfoStringAction&) {
      if (!Ui_) return;
      EditTextField<TKernItem>(
          SelectedCores(), prompt, TAskOthers::AfterOk, *Ui_, &Host(),
          {[m](const TKernItem& k) { return k.*m; }, [m](TKernItem& k, const std::string& v) { k.*m = v; }});
    };
  }
  const std::pair<TInfoStringAction*, TNumber> numbers[] = {{&Thickness1, &TKernItem::Thickness1},
                                                            {&Thickness2, &TKernItem::Thickness2},
                                                            {&Thickness3, &TKernItem::Thickness3}};
  for (const auto& [cell, member] : numbers) {
    cell->OnGetValid = one;
    cell->OnGetInfo = [this, m = member](TInfoStringAction&, std::string& info) {
      const auto cores = SelectedCores();
      if (cores.empty()) return;
      char buf[32];
      // One decimal and at least three characters: 7 becomes 7.0 and 12.5 stays 12.5. The size
      // passed to snprintf keeps even a huge number within the buffer, cut short if need be.
      std::snprintf(buf, sizeof buf, "%3.1f", static_cast<double>((*cores.front()).*m));
      info = buf;
    };
    cell->OnClick = [this, m = member](TInfoStringAction&) {
      const auto cores = SelectedCores();
      if (cores.empty() || !Ui_) return;
      TKernItem* core = cores.front();
      const float old = core->*m;
      float last = old;
      // The dialog reports its value to a callback that writes into a local, so the core stays
      // untouched until the dialog is confirmed.
      const bool ok = Ui_->Dialogs().EditFloat(
          TDialogPlace::AtMouse(), "Толщина слоя", [&last](double v) { last = static_cast<float>(v); }, old);
      // A cancelled dialog or the old value entered again ends here, before an undo step is
      // opened. The comparison is made in float, the type that is stored.
      if (!ok || last == old) return;
      {
        // The core is noted inside the step and before the write, so one undo brings the old
        // thickness back. The braces end the step before the redraw.
        TUndoStep step(core->Street(), "Толщина слоя");
        NoteItemChange(core);
        core->*m = last;
        core->Points.MarkChanged(true);
      }
      Host().Refresh();
    };
  }
  SetPicture(KernTable, kKernTableImage);
  // Unlike the cells, the table is offered for any number of cores, provided nothing else is
  // selected.
  KernTable.OnUpdateState = [this](TFloatingAction& self) { self.Visible = self.Enabled = !SelectedCores().empty(); };
  KernTable.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

std::vector<TKernItem*> TKernEditorModule::SelectedCores() const {
  return SelectedOfKind<TKernItem>(CurrentSelection());
}

void TKernEditorModule::ShowReport() { Show(Ui_, SelectedCores(), kKernReportTitle, &KernReport); }

// The modules are made with these services, which must stay alive as long as the registration.
void RegisterDesignEditorModules(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TDsnBlockEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TDesignLineEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TDesignFigureEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TKernEditorModule>(services));
}

// Has to name the same classes as the registration above; a module added there but not here would
// stay with the host after the services are gone.
void UnregisterDesignEditorModules(TPlanHost& host) {
  for (const char* name : {TDsnBlockEditorModule::kClassName, TDesignLineEditorModule::kClassName,
                           TDesignFigureEditorModule::kClassName, TKernEditorModule::kClassName})
    host.UnregisterContextModule(name);
}

}  // namespace ulitsa
