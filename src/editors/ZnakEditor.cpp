/*
 * Lets the user edit road sign items on the plan: the constructor connects buttons, status cells,
 * two mouse modes and a frame drawing to the handlers below. The handlers look up the current sign
 * or plate again each time they run instead of storing a pointer to it. Most edits pass through
 * Change, which wraps them in an undo step, marks the sign and the street as changed and repaints;
 * dragging a plate and editing its scale do the marking themselves. The dictionaries behind the
 * support kind list are shared by the whole process under a mutex.
 */
#include "editors/ZnakEditor.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>

#include "base/Cp1251.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"
#include "reports/ZnakReports.h"
#include "session/Directories.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

constexpr int kFirstImage = 130;  // the sign editor's buttons in Img24x24

// A file that cannot be read gives an empty list, the same as an empty file. The text is converted
// to UTF-8 before it is split, and empty lines are dropped.
std::vector<std::string> ReadList(const std::string& path) {
  const std::optional<std::vector<uint8_t>> file = ReadFileBytes(path);
  if (!file) return {};
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(TextFileToUtf8(std::string(file->begin(), file->end()))))
    if (!line.empty()) out.push_back(line);
  return out;
}

// Guards RunDictionaries, which stays empty until the first request and is then kept for the
// process.
std::mutex DictMutex;
std::optional<TZnakDictionaries> RunDictionaries;

}  // namespace

TZnakDictionaries TZnakDictionaries::FromDirectory(const std::string& dir) {
  TZnakDictionaries d;
  d.SupportKinds = ReadList(JoinPath(dir, kSupportKindsFile));
  d.ObjectKinds = ReadList(JoinPath(dir, kObjectKindsFile));
  return d;
}

const TZnakDictionaries& ZnakDictionaries() {
  std::lock_guard lock(DictMutex);
  // A failure is stored as empty dictionaries, so the directory is not tried again on each call
  // and the editor works on with empty lists.
  if (!RunDictionaries) {
    try {
      RunDictionaries = TZnakDictionaries::FromDirectory(GetDirectory(kDictionariesPurpose));
    } catch (const std::exception&) {
      RunDictionaries = TZnakDictionaries{};
    }
  }
  // The reference is used after the lock is released, so a caller must not keep it across a call
  // of SetZnakDictionaries, which replaces the object's contents.
  return *RunDictionaries;
}

// Passing nullopt makes the next ZnakDictionaries() read the directory again.
void SetZnakDictionaries(std::optional<TZnakDictionaries> d) {
  std::lock_guard lock(DictMutex);
  RunDictionaries = std::move(d);
}

// One item of another kind, or an empty slot, makes the context inactive; so does an empty
// selection.
bool TZnakEditorModule::IsContextActive(TPlanHost& host) {
  const TConnectedItems* sel = host.CurrentSelection();
  if (!sel || sel->Count() == 0) return false;
  for (int i = 0; i < sel->Count(); ++i)
    if (!sel->Items(i) || sel->Items(i)->KindTag() != TZnakItem::kTag) return false;
  return true;
}

// services.ZnakEditor may be null. Handlers that need a dialog or a file choice test Ui_ and do
// nothing without it, while edits such as Orient or DeleteEmf still work.
TZnakEditorModule::TZnakEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), LoadEMF(this, kCategory, "Загрузить знак"), DeleteEMF(this, kCategory, "Удалить знак"),
      MoveEMF(this, kCategory, "Сдвиг знака"), OrientSubItem(this, kCategory, "Ориентация"),
      ScaleEMF(this, kCategory, "Изменить масштаб"), EditEmfText(this, kCategory, "Редактировать подпись"),
      TextAlign(this, kCategory, "Позиция текста"), SaveEMF(this, kCategory, "Записать метафайл"),
      ZnakReport(this, kCategory, "Выдать таблицу"), EmfNameInfo(this, kCategory, "Файл"),
      AncKindInfo(this, kCategory, "Тип опоры"), AncHeightInfo(this, kCategory, "Высота установки"),
      ZnSqInfo(this, kCategory, "Площадь"), ZnStatusInfo(this, kCategory, "Статус"),
      SubCountInfo(this, kCategory, "Количество знаков"), SubIndexInfo(this, kCategory, "Индекс знака"),
      AbsAngleInfo(this, kCategory, "Угол от севера"), ObjKindInfo(this, kCategory, "Об. привязки"),
      ZnTextInfo(this, kCategory, "Текст"), MainZnakIndexInfo(this, kCategory, "Знак привязки"),
      MoveMode(this, kMoveModeName), PickMainMode(this, "Знак привязки"), Ui_(services.ZnakEditor) {
  ZnakDictionaries();  // read once, when the first sign editor is made
  const TShiftState shift{true};
  LoadEMF.ShortCut = ShortCut('L', shift);
  DeleteEMF.ShortCut = ShortCut('D', shift);
  MoveEMF.ShortCut = 'Z';
  OrientSubItem.ShortCut = 'O';
  ScaleEMF.ShortCut = ShortCut('S', shift);
  EditEmfText.ShortCut = ShortCut('T', shift);
  TextAlign.ShortCut = ShortCut('P', shift);
  ZnakReport.ShortCut = 'F';
  // Nine buttons take images 130 to 138 in the order of this list, so moving an entry changes the
  // icons of its neighbours.
  int image = kFirstImage;
  for (TFloatingAction* a :
       {&LoadEMF, &DeleteEMF, &MoveEMF, &OrientSubItem, &ScaleEMF, &EditEmfText, &TextAlign, &SaveEMF, &ZnakReport})
    a->SetImage(Img24x24, image++);

  // The button shows for any current sign but is enabled through CurrentSign(), which also
  // requires the sign's three points. An incompletely placed sign therefore shows it greyed.
  LoadEMF.OnUpdateState = [this](TFloatingAction& a) {
    TAbstractItem* it = Host().CurrentItem();
    a.Visible = it && it->KindTag() == TZnakItem::kTag;
    a.Enabled = CurrentSign() != nullptr;
  };
  // Having plates is enough here, even with none current: in the move mode a click picks the
  // plate.
  auto withPlates = [this](TFloatingAction& a) {
    a.Visible = Host().CurrentItem() && Host().CurrentItem()->KindTag() == TZnakItem::kTag;
    a.Enabled = CurrentSign() && !CurrentSign()->Plates.empty();
  };
  DeleteEMF.OnUpdateState = withPlates;
  MoveEMF.OnUpdateState = withPlates;
  for (TFloatingAction* a : {&OrientSubItem, &ScaleEMF, &EditEmfText, &TextAlign, &SaveEMF})
    a->OnUpdateState = [this](TFloatingAction& self) {
      self.Visible = Host().CurrentItem() && Host().CurrentItem()->KindTag() == TZnakItem::kTag;
      self.Enabled = CurrentPlate() != nullptr;
    };
  // The report follows the whole selection, not the current item, so it is offered for several
  // signs at once.
  ZnakReport.OnUpdateState = [this](TFloatingAction& a) { a.Visible = a.Enabled = !SelectedSigns().empty(); };

  LoadEMF.OnExecute = [this](TFloatingAction&) { LoadEmf(); };
  DeleteEMF.OnExecute = [this](TFloatingAction&) { DeleteEmf(); };
  MoveEMF.OnExecute = [this](TFloatingAction&) { StartMoving(); };
  OrientSubItem.OnExecute = [this](TFloatingAction&) { Orient(); };
  ScaleEMF.OnExecute = [this](TFloatingAction&) { EditScale(); };
  EditEmfText.OnExecute = [this](TFloatingAction&) { EditText(); };
  TextAlign.OnExecute = [this](TFloatingAction&) { StepTextAlign(); };
  SaveEMF.OnExecute = [this](TFloatingAction&) { SaveEmf(); };
  ZnakReport.OnExecute = [this](TFloatingAction&) { ShowReport(); };

  // ---- cells ----
  auto one = [this](TInfoStringAction&) { return SelectedSigns().size() == 1; };
  // The plate cells call CurrentPlate() without a null test in OnGetInfo and OnClick. They rely on
  // this predicate having accepted the cell first.
  auto onePlate = [this](TInfoStringAction&) { return OnePlateCell(); };
  EmfNameInfo.OnGetValid = onePlate;
  EmfNameInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) { info = CurrentPlate()->FileName; };
  EmfNameInfo.OnClick = [this](TInfoStringAction&) {
    if (!Ui_) return;
    std::string v = CurrentPlate()->FileName;
    if (Ui_->Dialogs().AskValue("Имя метафайла", TDialogPlace::AtMouse(), v))
      Change("Имя метафайла", [&](TZnakItem& z) { z.Current()->FileName = v; });
  };
  // The support kind belongs to the sign, not to a plate, so this cell needs one selected sign but
  // no current plate.
  AncKindInfo.OnGetValid = one;
  AncKindInfo.OnGetInfo = [this](TInfoStringAction& c, std::string& info) {
    info = SelectedSigns().front()->SupportKind;
    if (info.empty()) c.BackColor = uicolor::Red;
  };
  AncKindInfo.OnClick = [this](TInfoStringAction&) {
    if (!Ui_) return;
    TZnakItem* z = SelectedSigns().front();
    std::string v = z->SupportKind;
    if (Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), "Тип опоры", false, v, ZnakDictionaries().SupportKinds))
      Change("Тип опоры", [&](TZnakItem& s) { s.SupportKind = v; });
  };
  AncHeightInfo.Hint = "Высота установки по низу";
  AncHeightInfo.OnGetValid = onePlate;
  AncHeightInfo.OnGetInfo = [this](TInfoStringAction& c, std::string& info) {
    info = FormatFixedWidth(CurrentPlate()->AnchorHeight, 3, 1);
    // The formatted text is compared, not the number, so a height that rounds to zero, such as
    // 0.04, is marked red as well.
    if (info == "0.0") c.BackColor = uicolor::Red;
  };
  AncHeightInfo.OnClick = [this](TInfoStringAction&) {
    if (!Ui_) return;
    float v = CurrentPlate()->AnchorHeight;
    if (AskSingle(Ui_->Dialogs(), "Высота установки", TDialogPlace::AtMouse(), v))
      Change("Высота установки", [&](TZnakItem& z) { z.Current()->AnchorHeight = v; });
  };
  ZnSqInfo.OnGetValid = onePlate;
  ZnSqInfo.OnGetInfo = [this](TInfoStringAction& c, std::string& info) {
    info = FormatFixedWidth(CurrentPlate()->PlateArea(), 3, 2);
    if (info == "0.00") c.BackColor = uicolor::Red;
  };
  ZnSqInfo.OnClick = [this](TInfoStringAction&) {
    if (!Ui_) return;
    float v = static_cast<float>(CurrentPlate()->PlateArea());
    // The dialog opens with the area PlateArea() answers, while the accepted value goes to
    // CustomArea.
    if (AskSingle(Ui_->Dialogs(), "Площадь знака", TDialogPlace::AtMouse(), v, {0, 1e6}))
      Change("Площадь знака", [&](TZnakItem& z) { z.Current()->CustomArea = v; });
  };
  ZnStatusInfo.OnGetValid = onePlate;
  ZnStatusInfo.OnGetInfo = [this](TInfoStringAction& c, std::string& info) {
    info = CurrentPlate()->Status;
    if (info.empty()) c.BackColor = uicolor::Red;
  };
  ZnStatusInfo.OnClick = [this](TInfoStringAction&) {
    if (!Ui_) return;
    std::string v = CurrentPlate()->Status;
    if (Ui_->Dialogs().AskValue("Статус знака", TDialogPlace::AtMouse(), v))
      Change("Статус знака", [&](TZnakItem& z) { z.Current()->Status = v; });
  };
  SubCountInfo.OnGetValid = [this](TInfoStringAction&) { return !SelectedSigns().empty(); };
  SubCountInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    int n = 0;
    // Sums over the selection: two signs with 2 and 3 plates show 5.
    for (TZnakItem* z : SelectedSigns()) n += z->TotalPlates();
    info = std::to_string(n);
  };
  MainZnakIndexInfo.OnClick = [this](TInfoStringAction&) { PickMainSign(); };
  PickMainMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    TZnakItem* z = CurrentSign();
    if (!z || !z->Current() || e.Button != TMouseButton::Left) return;
    // Clicking the plate being edited changes nothing, so it keeps the MainIndex of 0 that
    // PickMainSign has set. For another plate the value stored is its SignIndex, not its position
    // in the list.
    const int picked = z->NearestPlate(e.Plan);
    if (picked >= 0 && picked != z->CurrentPlate)
      Change("Знак привязки", [&](TZnakItem& s) { s.Current()->MainIndex = s.SignIndex(picked); });
    // One left click ends the pick, whether or not it changed the link.
    Host().SetMouseMode(ModeBeforePick_.Get());
  };
  PickMainMode.OnCheckContext = [this](TMouseEvents&) { return CurrentPlate() != nullptr; };
  // Defined for the settings of the status grid, never shown.
  for (TInfoStringAction* c : {&SubIndexInfo, &AbsAngleInfo, &ObjKindInfo, &ZnTextInfo, &MainZnakIndexInfo})
    c->OnGetValid = [](TInfoStringAction&) { return false; };

  // ---- moving plates ----
  MoveMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    TZnakItem* z = CurrentSign();
    if (!z || e.Button != TMouseButton::Left || e.Shift.Shift || e.Shift.Ctrl || e.Shift.Alt) return;
    // Pressing the button just chooses the plate to drag; nothing is marked as changed until the
    // mouse moves. A click with Shift, Ctrl or Alt leaves the choice alone.
    z->CurrentPlate = z->NearestPlate(e.Plan);
    Host().Refresh();
  };
  MoveMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    TZnakItem* z = CurrentSign();
    if (!z || !z->Current() || !e.Shift.Left || e.Shift.Right || e.Shift.Middle || e.Shift.Shift || e.Shift.Ctrl)
      return;
    // Origin is kept relative to point 2 in the sign's own axes, so the sign's angle is turned
    // back out of the cursor offset. With point 2 at (10, 6), angle 0 and the cursor at (12, 7),
    // Origin becomes (2, 1, 0). The origin goes to the cursor itself and is not shifted by the
    // distance dragged.
    const TXYZ o = RotateXY(e.Plan - z->Points.GetPoint(2), -z->SignAngle());
    z->Current()->Origin = {o.X, o.Y, 0};
    z->Points.MarkChanged(true);
    z->MarkStreetModified();
    Host().Refresh();
  };
  MoveMode.OnCheckContext = [this](TMouseEvents&) { return CurrentSign() != nullptr; };

  Host().AddDrawProc(this, [this](const TDxDrawParams& p) {
    // The frame is either empty or five points, the last repeating the first so that the line
    // strip closes.
    const std::vector<TXYZ> frame = CurrentPlateFrame();
    if (p.Renderer && frame.size() == 5) p.Renderer->DrawLineStrip(frame, TZnakItem::kFrameColor);
  });
}

// The draw procedure captures this, so it has to be gone from the host before the module is.
TZnakEditorModule::~TZnakEditorModule() { Host().RemoveDrawProcs(this); }

std::vector<TZnakItem*> TZnakEditorModule::SelectedSigns() const {
  std::vector<TZnakItem*> out;
  const TConnectedItems* sel = CurrentSelection();
  if (!sel) return out;
  for (int i = 0; i < sel->Count(); ++i) {
    TAbstractItem* it = sel->Items(i);
    // A mixed selection answers an empty list, not the signs collected so far, so callers need no
    // separate check. The tag test is also what makes the static_cast below valid.
    if (!it || it->KindTag() != TZnakItem::kTag) return {};
    out.push_back(static_cast<TZnakItem*>(it));
  }
  return out;
}

TZnakItem* TZnakEditorModule::CurrentSign() const {
  TAbstractItem* it = Host().CurrentItem();
  // Point 2 is the base of the plate positions, so a sign counts here when it has exactly three
  // points. SelectedSigns has no such condition, so a selected sign may still give nullptr here.
  if (!it || it->KindTag() != TZnakItem::kTag || it->Points.Count() != 3) return nullptr;
  return static_cast<TZnakItem*>(it);
}

TEmfSubItem* TZnakEditorModule::CurrentPlate() const {
  TZnakItem* z = CurrentSign();
  return z ? z->Current() : nullptr;
}

bool TZnakEditorModule::OnePlateCell() const { return SelectedSigns().size() == 1 && CurrentPlate(); }

// Does nothing without a current sign. The sign is passed to f, but a current plate is not checked
// here: a caller whose f uses z.Current() must have made sure of one.
void TZnakEditorModule::Change(const std::string& caption, const std::function<void(TZnakItem&)>& f) {
  TZnakItem* z = CurrentSign();
  if (!z) return;
  {
    // The inner block closes the undo step before the repaint. NoteItemChange has to run before f,
    // while the sign still has the state that undo should bring back.
    TUndoStep step(z->Street(), caption);
    NoteItemChange(z);
    f(*z);
    z->Points.MarkChanged(true);
    z->MarkStreetModified();
  }
  Host().Refresh();
}

bool TZnakEditorModule::AddPlateFromFile(const std::string& path) {
  TZnakItem* z = CurrentSign();
  if (!z) return false;
  // A file that cannot be read becomes an empty vector, so it gets the same message as an empty
  // file and no plate is added.
  const std::vector<uint8_t> bytes = ReadFileBytes(path).value_or(std::vector<uint8_t>{});
  if (bytes.empty()) {
    if (Ui_) Ui_->Dialogs().ShowMessage("Не удалось прочитать файл \"" + path + "\"");
    return false;
  }
  TNamedMetafileLib* lib = SignLibraryIfAvailable();
  Change("Загрузить знак", [&](TZnakItem& s) {
    TEmfSubItem& p = s.AddPlate();
    p.SetPicture(std::move(bytes), lib);
    p.FileName = std::filesystem::path(path).filename().string();
    p.Origin = {};  // (0, 0, 0) turned and scaled is still the origin: the plate starts at point 2
    // The new plate is the last one: if it is the third, CurrentPlate becomes 2. Making it current
    // lets LoadEmf go straight on to moving it.
    s.CurrentPlate = s.TotalPlates() - 1;
  });
  return true;
}

void TZnakEditorModule::LoadEmf() {
  if (!CurrentSign() || !Ui_) return;
  try {
    // Called for its exception alone. A library that cannot be opened is reported, but the user
    // can still choose a sign file afterwards.
    SignLibrary();
  } catch (const std::exception& e) {
    Ui_->Dialogs().ShowMessage(e.what());
  }
  const auto path = Ui_->ChooseSignFile(kLibraryTitle);
  if (!path || !AddPlateFromFile(*path)) return;
  StartMoving();
}

void TZnakEditorModule::DeleteEmf() {
  TZnakItem* z = CurrentSign();
  if (!z || !z->Current()) return;
  // The plate to show next is not chosen here; CurrentPlate is left to DeletePlate.
  Change("Удалить знак", [](TZnakItem& s) { s.DeletePlate(s.CurrentPlate); });
}

void TZnakEditorModule::PickMainSign() {
  if (!CurrentPlate()) return;
  // The link is reset as an undo step of its own before the pick starts. If the user leaves the
  // mode without clicking, MainIndex stays 0, and a successful pick adds a second step.
  Change("Знак привязки", [](TZnakItem& z) { z.Current()->MainIndex = 0; });
  // If the pick is already running, the saved mode must be kept. Otherwise PickMainMode would be
  // stored as the mode to return to, and a click could not leave it.
  if (Host().ActiveMode() != &PickMainMode) ModeBeforePick_ = Host().ActiveMode();
  Host().SetMouseMode(&PickMainMode);
}

void TZnakEditorModule::StartMoving() {
  if (CurrentSign()) Host().SetMouseMode(&MoveMode);
}

void TZnakEditorModule::Orient() {
  if (CurrentPlate()) Change("Ориентация", [](TZnakItem& z) { z.Current()->StepOrientation(); });
}

void TZnakEditorModule::StepTextAlign() {
  if (CurrentPlate()) Change("Позиция текста", [](TZnakItem& z) { z.Current()->StepTextAlign(); });
}

void TZnakEditorModule::EditScale() {
  TZnakItem* z = CurrentSign();
  if (!z || !z->Current() || !Ui_) return;
  // The step stays open until EditFloat returns, and the sign is noted once, before the first
  // value. All the values the callback applies therefore undo together. The callback captures this
  // function's locals by reference, so it must not be called after the return.
  TUndoStep step(z->Street(), "Масштаб");
  NoteItemChange(z);
  Ui_->Dialogs().EditFloat(
      TDialogPlace::AtMouse(), "Масштаб, %",
      [&](double v) {
        // A scale of zero or less, or one that is not a number, would make the plate vanish.
        if (!std::isfinite(v) || v <= 0 || v > 1e6) return;
        // The dialog works in percent and the plate in a factor: 150 is stored as 1.5, and the
        // upper limit of 1e6 as 10000.
        if (TEmfSubItem* p = z->Current()) p->Scale = static_cast<float>(v / 100);
        z->Points.MarkChanged(true);
        z->MarkStreetModified();
        Host().Refresh();
      },
      z->Current()->Scale * 100.0);
}

void TZnakEditorModule::EditText() {
  if (!CurrentPlate() || !Ui_) return;
  std::string v = CurrentPlate()->NumberText;
  // The returned text is stored after Cancel too: it is then the text shown.
  Ui_->Dialogs().AskValue("Подпись знака", TDialogPlace::AtMouse(), v);
  Change("Подпись знака", [&](TZnakItem& z) { z.Current()->NumberText = v; });
}

void TZnakEditorModule::SaveEmf() {
  TEmfSubItem* p = CurrentPlate();
  // A plate can exist without a picture, and then there is nothing to write.
  if (!p || !p->Picture || !Ui_) return;
  const std::string last = RegReadString(kSettingsSection, kLastSavedValue);
  const auto path = Ui_->ChooseSaveFile("Сохранить знак", "*.EMF|*.EMF", "EMF", last);
  if (!path) return;
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(p->Picture->data()), static_cast<std::streamsize>(p->Picture->size()));
  // Closing flushes what is still buffered, so the stream is tested after it. This one test covers
  // a failed open, write or close.
  out.close();
  if (!out) {
    Ui_->Dialogs().ShowMessage("Не удалось записать файл \"" + *path + "\"");
    return;
  }
  // The path is remembered after a successful write, so a failed one does not become the next
  // suggestion.
  RegWriteString(kSettingsSection, kLastSavedValue, *path);
}

void TZnakEditorModule::ShowReport() {
  const auto signs = SelectedSigns();
  if (signs.empty() || !Ui_) return;
  const std::vector<TAbstractItem*> items(signs.begin(), signs.end());
  // The qualified name is needed: inside the class, plain ZnakReport means the button, which hides
  // the report function. The street is taken from the first sign of the selection.
  Ui_->ShowTable(kZnakReportTitle, ulitsa::ZnakReport(signs.front()->Street(), items));
}

// Answers the outline in plan coordinates, or an empty vector when there is no current plate or
// its picture has no positive size.
std::vector<TXYZ> TZnakEditorModule::CurrentPlateFrame() const {
  TZnakItem* z = CurrentSign();
  const TEmfSubItem* p = z ? z->Current() : nullptr;
  if (!p) return {};
  const auto [w, h] = p->PictureSize();
  if (w <= 0 || h <= 0) return {};
  TMatrixShell m;
  z->PlateTransform(m, z->CurrentPlate);
  // The corners below are given in picture units. The translation puts the picture's centre on the
  // plate's origin, and the negative Y scale flips the picture's Y axis.
  m.Scale(false, p->Scale, -p->Scale, p->Scale);
  m.Translate(false, -w / 2.0, -h / 2.0, 0);
  // The margin is a twentieth of the size on each side: a 200 by 100 picture gets a frame from
  // (-10, -5) to (210, 105).
  const double dx = w / 20.0, dy = h / 20.0;
  std::vector<TXYZ> frame{{-dx, -dy, 0}, {w + dx, -dy, 0}, {w + dx, h + dy, 0}, {-dx, h + dy, 0}, {-dx, -dy, 0}};
  for (TXYZ& q : frame) m.TransformPoint(q);
  return frame;
}

void RegisterZnakEditorModule(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TZnakEditorModule>(services));
}

// The module class is found by kClassName, so the services given at registration are not needed
// again.
void UnregisterZnakEditorModule(TPlanHost& host) { host.UnregisterContextModule(TZnakEditorModule::kClassName); }

}  // namespace ulitsa
