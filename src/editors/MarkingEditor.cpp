/*
 * Edits the type and mirroring of selected marking lines and opens a report on them. The
 * constructor ties one info cell and three floating commands to the edit methods, and each of
 * these gets its lines from SelectedLines, so a selection holding anything else yields no lines
 * and leaves the commands hidden. An edit opens an undo step, notes an item before changing it,
 * closes the step at the end of its block and then refreshes the host.
 */
#include "editors/MarkingEditor.h"

#include "editors/EditorRule.h"
#include "items/MarkingParams.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"
#include "reports/MarkingReports.h"

namespace ulitsa {

namespace {

constexpr char kGostCaption[] = "ГОСТ разметки";
constexpr char kMirrorCaption[] = "Зеркальное отражение";
// The first image of the editor's buttons in Img24x24 (after the plan's and the points editor's).
constexpr int kFirstImage = 60;

}  // namespace

TEditorCellValue GostCellValue(const std::vector<TLineRazmetItem*>& lines) {
  TEditorCellValue v;
  if (lines.empty()) return v;
  const std::string& first = lines.front()->GostName();
  // The first name stands for the rest, so one mismatch settles it: "1.1", "1.1", "1.5" stops at
  // the third line.
  for (const TLineRazmetItem* l : lines)
    if (l->GostName() != first) {
      v.Text = kDiffersText;
      v.TextColor = uicolor::Grey;
      return v;
    }
  v.Text = first;
  // Red means that every line has an empty name; an empty name next to a filled one has already
  // returned as differing.
  if (first.empty()) v.BackColor = uicolor::Red;
  return v;
}

bool TLineRazmetEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TLineRazmetItem::kTag);
}

TLineRazmetEditorModule::TLineRazmetEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), GostInfo(this, kCategory, "ГОСТ"), GostName(this, kCategory, kGostCaption),
      Mirror(this, kCategory, kMirrorCaption), LnRazmetRep(this, kCategory, "Таблица"), Ui_(services.MarkingEditor) {
  GostInfo.OnGetValid = [this](TInfoStringAction&) { return !SelectedLines().empty(); };
  GostInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    const TEditorCellValue v = GostCellValue(SelectedLines());
    info = v.Text;
    // A colour that is not set is not copied, so the cell keeps its own default.
    if (v.TextColor) cell.TextColor = *v.TextColor;
    if (v.BackColor) cell.BackColor = *v.BackColor;
  };
  GostInfo.OnClick = [this](TInfoStringAction&) { EditGostName(); };

  // The images follow the order of the list below: 60, 61, 62. Reordering the list swaps the
  // icons.
  int image = kFirstImage;
  for (TFloatingAction* a : {&GostName, &Mirror, &LnRazmetRep}) {
    a->Images = &Img24x24;
    a->ImageIndex = image++;
    a->OnUpdateState = [this](TFloatingAction& self) {
      const size_t n = SelectedLines().size();
      self.Visible = n > 0;
      // Mirroring needs exactly one line, as ToggleMirror checks too: with three lines selected
      // the command is visible but disabled.
      self.Enabled = &self == &Mirror ? n == 1 : n > 0;
    };
  }
  GostName.ShortCut = kGostNameKey;
  GostName.OnExecute = [this](TFloatingAction&) { EditGostName(); };
  Mirror.OnExecute = [this](TFloatingAction&) { ToggleMirror(); };
  LnRazmetRep.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

std::vector<TLineRazmetItem*> TLineRazmetEditorModule::SelectedLines() const {
  std::vector<TLineRazmetItem*> out;
  const TConnectedItems* sel = CurrentSelection();
  if (!sel) return out;
  for (int i = 0; i < sel->Count(); ++i) {
    TAbstractItem* it = sel->Items(i);
    // A null slot or a foreign item drops the lines collected so far. The tag test is also what
    // makes the static_cast below valid.
    if (!it || it->KindTag() != TLineRazmetItem::kTag) return {};
    out.push_back(static_cast<TLineRazmetItem*>(it));
  }
  return out;
}

void TLineRazmetEditorModule::EditGostName() {
  const auto lines = SelectedLines();
  if (lines.empty() || !Ui_) return;
  TStreetStructure& street = lines.front()->Street();
  std::vector<std::string> names;
  for (const TLnParam& p : ParamTable(street)) names.push_back(p.Name());
  // Goes into the dialog as the preset and comes back as the choice; a cancelled dialog returns
  // before an undo step is opened.
  std::string name = lines.front()->GostName();
  if (!Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), kGostCaption, true, name, names)) return;
  {
    TUndoStep step(street, kGostCaption);
    NoteItemChange(lines.front());
    lines.front()->SetGostName(name);
    // Asked while the step is still open, so the other lines' changes join the first line's in one
    // undo step. A No keeps the first line's change.
    if (lines.size() > 1 && Ui_->Confirm(kSetForOthersQuestion))
      for (size_t i = 1; i < lines.size(); ++i) {
        NoteItemChange(lines[i]);
        lines[i]->SetGostName(name);
      }
  }
  Host().Refresh();
}

void TLineRazmetEditorModule::ToggleMirror() {
  const auto lines = SelectedLines();
  if (lines.size() != 1) return;
  TLineRazmetItem* line = lines.front();
  {
    TUndoStep step(line->Street(), kMirrorCaption);
    NoteItemChange(line);
    line->Mirror = !line->Mirror;
    // Mirror is assigned directly, so the points are marked as changed by hand.
    line->Points.MarkChanged(true);
  }
  Host().Refresh();
}

void TLineRazmetEditorModule::ShowReport() {
  const auto lines = SelectedLines();
  if (lines.empty() || !Ui_) return;
  const std::vector<TAbstractItem*> items(lines.begin(), lines.end());
  Ui_->ShowTable(kLnRazmetReportTitle, LnRazmetReport(lines.front()->Street(), items));
}

void RegisterMarkingEditorModule(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TLineRazmetEditorModule>(services));
}

void UnregisterMarkingEditorModule(TPlanHost& host) {
  host.UnregisterContextModule(TLineRazmetEditorModule::kClassName);
}

}  // namespace ulitsa
