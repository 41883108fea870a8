// The sign editor module: its commands on the current plate, loading a picture (matched against the
// library), the plate-moving mode, its cells, the frame of the current plate and the report.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/ZnakEditor.h"
#include "items/AreaTestSupport.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "render/Metafile.h"
#include "reports/ZnakReports.h"
#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"
#include "support/Files.h"

using namespace ulitsa;

namespace {

// Builds a small EMF holding one filled rectangle. The bytes follow from the arguments alone, so
// two Picture(200) calls are byte-identical, which the library matching relies on, while
// Picture(9) matches nothing in the library.
std::vector<uint8_t> Picture(uint8_t r, int w = 300, int h = 150) {
  TEmfWriter e(w, h);
  e.SetFill(EmfColor(r, 0, 0));
  e.Polygon({{0, 0}, {w, 0}, {w, h}, {0, h}});
  return e.Finish();
}

// Answers the input dialogs from values the test sets beforehand and records what the editor
// passed in. EditFloat plays the whole spin sequence through the callback and then reports OK.
// SelectString with no Choice reports a cancel and leaves the text untouched.
class TSignDialogs : public ulitsa::testing::TScriptedInputDialogs {
 public:
  std::vector<double> Spins;  // values EditFloat reports, in order; the last one is OK's
  double Shown = 0;
  std::string Caption;
  std::optional<std::string> Choice;
  std::vector<std::string> Offered;
  bool EditFloat(const TDialogPlace&, const std::string& caption, const std::function<void(double)>& onChange,
                 double value, int, int) override {
    Caption = caption;
    Shown = value;
    // The values go in one after another through the live callback, so a refused value in the
    // middle must not stop the later ones from taking effect.
    for (double v : Spins) onChange(v);
    return true;
  }
  bool SelectString(const TDialogPlace&, const std::string& caption, bool, std::string& text,
                    const std::vector<std::string>& list) override {
    Caption = caption;
    Offered = list;
    if (!Choice) return false;
    text = *Choice;
    return true;
  }
};

// Plays the file windows of the editor. An empty File or SaveAs stands for a window closed without
// a choice, and the titles and start path the editor passed are kept for the test to read.
class TSignUi : public ulitsa::testing::TScriptedTableUi<IZnakEditorUi, TSignDialogs> {
 public:
  std::optional<std::string> File, SaveAs;
  std::string BrowserTitle, SaveStart;
  std::optional<std::string> ChooseSignFile(const std::string& title) override {
    BrowserTitle = title;
    return File;
  }
  std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& filter, const std::string& ext,
                                            const std::string& start) override {
    // The fixed texts are checked here rather than in a test, so every save that goes through this
    // fake verifies them.
    EXPECT_EQ(title, "Сохранить знак");
    EXPECT_EQ(filter, "*.EMF|*.EMF");
    EXPECT_EQ(ext, "EMF");
    SaveStart = start;
    return SaveAs;
  }
};

// Gives each test a street with one three-point sign, a one-picture sign library, two short
// dictionaries and a folder of its own. The library, sign data and dictionaries are installed
// through free functions and are not owned by the fixture, so the destructor has to take them out
// again.
class ZnakEditorTest : public ulitsa::testing::TEditorTest {
 protected:
  ZnakEditorTest() {
    Services.ZnakEditor = &Ui;
    auto lib = std::make_unique<TNamedMetafileLib>();
    lib->Add("G2004_3-1.emf", Picture(200));
    SetSignLibrary(std::move(lib));
    SetSignData(std::make_unique<TSignData>());
    SetZnakDictionaries(TZnakDictionaries{{"Стойка", "Консоль"}, {"Перекресток"}});
    // The plates hang around the last point, (0, 8), and the sign faces north. A plate origin of
    // {2, 0, 0} therefore lands at (0, 10) and one of {-3, 0, 0} at (0, 5); the press coordinates
    // in the tests are chosen from these.
    Sign = ulitsa::testing::Make<TZnakItem>(*Street, {{0, 0, 0}, {0, 5, 0}, {0, 8, 0}});
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    Dir = std::filesystem::temp_directory_path() / ("ulitsa-znak-editor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  ~ZnakEditorTest() override {
    // The next test may run in the same process, so nothing installed by the constructor may stay
    // behind.
    SetSignLibrary(nullptr);
    SetSignData(nullptr);
    SetZnakDictionaries(std::nullopt);
    std::filesystem::remove_all(Dir);
  }
  // Puts the bytes into the test folder and returns the full path, ready to be used as the
  // browser's answer.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ulitsa::testing::WriteBytes(Dir / name, bytes);
    return (Dir / name).string();
  }

  TSignUi Ui;
  TEditorServices Services;
  TZnakItem* Sign = nullptr;
  std::filesystem::path Dir;
};

}  // namespace

// Follows a picture from the browser to a plate: the file's bytes are compared with the library, a
// plate is added and made current, and the moving mode takes over. The same mode then handles the
// press and the drags.
TEST_F(ZnakEditorTest, LoadingAPictureMatchesTheLibraryAndStartsMovingIt) {
  TZnakEditorModule m(Host, Services);
  Select({Sign});
  ASSERT_TRUE(TZnakEditorModule::IsContextActive(Host));
  m.DeleteEMF.UpdateState();
  EXPECT_FALSE(m.DeleteEMF.Enabled) << "no plates yet";
  // The file name differs from the library's on purpose; only the content can produce the match.
  // The plate keeps both names, LibName from the library and FileName from the file.
  Ui.File = Write("копия.emf", Picture(200));
  m.LoadEMF.UpdateState();
  ASSERT_TRUE(m.LoadEMF.Enabled);
  m.LoadEMF.Button().Click();
  EXPECT_EQ(Ui.BrowserTitle, "Дорожные знаки");
  ASSERT_EQ(Sign->Plates.size(), 1u);
  EXPECT_EQ(Sign->CurrentPlate, 0);
  EXPECT_EQ(Sign->Plates[0]->LibName, "G2004_3-1.emf") << "a byte-identical library picture is used";
  EXPECT_EQ(Sign->Plates[0]->FileName, "копия.emf");
  EXPECT_EQ(Host.ActiveMode(), &m.MoveMode);

  // No library picture has these bytes, so the plate is still added but its LibIndex stays -1.
  Ui.File = Write("own.emf", Picture(9));
  m.LoadEmf();
  ASSERT_EQ(Sign->Plates.size(), 2u);
  EXPECT_EQ(Sign->Plates[1]->LibIndex, -1);
  EXPECT_EQ(Sign->CurrentPlate, 1);

  // Moving: a press picks the nearest plate, a drag with the left button sets its origin.
  Sign->Plates[0]->Origin = {2, 0, 0};  // at (0, 10): the sign faces north
  // The second load left plate 1 current, so a change to 0 can only come from this press. It lands
  // about 0.36 away from plate 0 at (0, 10).
  m.MoveMode.MouseDown({TMouseButton::Left, {}, 0, 0, {0.2, 9.7, 0}});
  EXPECT_EQ(Sign->CurrentPlate, 0);
  TShiftState left;
  left.Left = true;
  m.MoveMode.MouseMove({TMouseButton::Left, left, 0, 0, {1, 8, 0}});
  EXPECT_NEAR(Sign->PlatePosition(0).X, 1, 1e-9);
  EXPECT_NEAR(Sign->PlatePosition(0).Y, 8, 1e-9);
  // The Button field still says Left here, but the shift state is empty. The mode must go by the
  // shift state, otherwise the plate would jump to (5, 5).
  m.MoveMode.MouseMove({TMouseButton::Left, {}, 0, 0, {5, 5, 0}});
  EXPECT_NEAR(Sign->PlatePosition(0).X, 1, 1e-9) << "no button held: no move";

  Ui.File.reset();
  m.LoadEmf();
  EXPECT_EQ(Sign->Plates.size(), 2u) << "the browser closed without a choice";
  // A file that cannot be read returns false and shows one message. The count of exactly one also
  // proves that closing the browser just before was silent.
  EXPECT_FALSE(m.AddPlateFromFile((Dir / "nothing.emf").string()));
  EXPECT_EQ(Ui.Input.Messages.size(), 1u);
}

// Runs the commands that act on the current plate. They are disabled until a plate is current, and
// adding a plate directly to the sign does not make it current, so the test sets CurrentPlate
// itself.
TEST_F(ZnakEditorTest, PlateCommandsStepTheCurrentPlateInUndoSteps) {
  TZnakEditorModule m(Host, Services);
  Select({Sign});
  Sign->AddPlate().SetLibName("G2004_3-1.emf", &SignLibrary());
  m.OrientSubItem.UpdateState();
  EXPECT_FALSE(m.OrientSubItem.Enabled) << "no current plate";
  Sign->CurrentPlate = 0;
  m.OrientSubItem.UpdateState();
  ASSERT_TRUE(m.OrientSubItem.Enabled);
  // Orientation goes round in a cycle, and four steps bring it back to 0.
  for (int i = 0; i < 4; ++i) m.OrientSubItem.Button().Click();
  EXPECT_EQ(Sign->Plates[0]->Orientation, 0);
  // One click takes the alignment from its initial 1 to 3, and the Undo below returns it to 1.
  m.TextAlign.Button().Click();
  EXPECT_EQ(Sign->Plates[0]->TextAlign, 3);
  ASSERT_TRUE(Street->History().Undo());
  EXPECT_EQ(Sign->Plates[0]->TextAlign, 1) << "undone";
  EXPECT_EQ(Sign->Current(), nullptr) << "the current plate is not part of the record";
  // Undo restored the sign without a current plate, so it has to be chosen again before the next
  // commands can work.
  Sign->CurrentPlate = 0;

  // Percent values are stored as a factor: 150 gives 1.5, -5 is turned down, and 80 gives the
  // final 0.8. The dialog opens at 100 because the plate's scale is still 1.
  Ui.Input.Spins = {150, -5, 80};
  m.ScaleEMF.Button().Click();
  EXPECT_EQ(Ui.Input.Caption, "Масштаб, %");
  EXPECT_DOUBLE_EQ(Ui.Input.Shown, 100);
  EXPECT_FLOAT_EQ(Sign->Plates[0]->Scale, 0.8f) << "a scale of -5 % is refused";

  Ui.Input.Answers = {std::string("3.1а")};
  m.EditEmfText.Button().Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Подпись знака");
  EXPECT_EQ(Sign->Plates[0]->NumberText, "3.1а");

  // Deleting the last plate must also leave no current one, since an index kept at 0 would point
  // past the end of the empty list.
  m.DeleteEMF.Button().Click();
  EXPECT_TRUE(Sign->Plates.empty());
  EXPECT_EQ(Sign->Current(), nullptr);
}

// Walks through the information cells. The support kind belongs to the sign and is valid with no
// plate chosen, while the height needs a current plate. Empty or zero values are shown on red.
TEST_F(ZnakEditorTest, CellsShowThePlateAndSupportAndEditThem) {
  TZnakEditorModule m(Host, Services);
  Select({Sign});
  EXPECT_TRUE(m.AncKindInfo.IsValid());
  EXPECT_EQ(m.AncKindInfo.GetInfo(), "");
  EXPECT_EQ(m.AncKindInfo.BackColor, uicolor::Red);
  // The list offered comes from the support dictionary set in the fixture, in the same order, and
  // the chosen text is stored as it is.
  Ui.Input.Choice = "Консоль";
  m.AncKindInfo.Click();
  EXPECT_EQ(Ui.Input.Caption, "Тип опоры");
  EXPECT_EQ(Ui.Input.Offered, (std::vector<std::string>{"Стойка", "Консоль"}));
  EXPECT_EQ(Sign->SupportKind, "Консоль");
  EXPECT_FALSE(m.AncHeightInfo.IsValid()) << "no current plate";

  Sign->AddPlate().SetLibName("G2004_3-1.emf", &SignLibrary());
  // This plate has no picture. It raises the plate count to 2 and later serves as the target of
  // the main sign pick.
  Sign->AddPlate();
  Sign->CurrentPlate = 0;
  ASSERT_TRUE(m.AncHeightInfo.IsValid());
  EXPECT_EQ(m.AncHeightInfo.GetInfo(), "0.0");
  EXPECT_EQ(m.AncHeightInfo.BackColor, uicolor::Red);
  // The three clicks below use these answers up in order: height, area, status. Changing the order
  // of the clicks would put a text into the wrong field.
  Ui.Input.Answers = {std::string("2.5"), std::string("0.7"), std::string("план")};
  m.AncHeightInfo.Click();
  m.ZnSqInfo.Click();
  m.ZnStatusInfo.Click();
  EXPECT_FLOAT_EQ(Sign->Plates[0]->AnchorHeight, 2.5f);
  EXPECT_FLOAT_EQ(Sign->Plates[0]->CustomArea, 0.7f);
  EXPECT_EQ(m.ZnSqInfo.GetInfo(), "0.70");
  EXPECT_EQ(Sign->Plates[0]->Status, "план");
  EXPECT_EQ(m.SubCountInfo.GetInfo(), "2");
  // A current plate alone is not enough to make these five cells valid.
  for (TInfoStringAction* c : {&m.SubIndexInfo, &m.AbsAngleInfo, &m.ObjKindInfo, &m.ZnTextInfo, &m.MainZnakIndexInfo})
    EXPECT_FALSE(c->IsValid()) << c->Caption;

  // "Знак привязки": cleared, then a click on the other plate of the sign names it; the mode before returns.
  Sign->Id = 4;
  // A nonzero start value makes the clearing visible: the click on the cell sets it to 0 at once,
  // before another plate is picked.
  Sign->Plates[0]->MainIndex = 77;
  Sign->Plates[1]->Origin = {-3, 0, 0};  // at (0, 5)
  // The pick mode has to return to whatever was active before it, so another mode is started first
  // to have something to return to.
  m.StartMoving();
  m.MainZnakIndexInfo.Click();
  EXPECT_EQ(Sign->Plates[0]->MainIndex, 0);
  EXPECT_EQ(Host.ActiveMode(), &m.PickMainMode);
  // The press is close to plate 1 at (0, 5). The stored number joins the sign and the plate: 4 *
  // 100 + 1 = 401.
  m.PickMainMode.MouseDown({TMouseButton::Left, {}, 0, 0, {0.1, 5.2, 0}});
  EXPECT_EQ(Sign->Plates[0]->MainIndex, 401);
  EXPECT_EQ(Host.ActiveMode(), &m.MoveMode);

  TZnakItem* other = ulitsa::testing::Make<TZnakItem>(*Street, {{9, 0, 0}, {9, 5, 0}, {9, 8, 0}});
  other->AddPlate();
  // With two signs selected the plate cells have no single subject and turn invalid, while the
  // count adds up over the selection: 2 + 1 = 3. The report likewise covers both signs.
  Select({Sign, other});
  EXPECT_FALSE(m.AncHeightInfo.IsValid()) << "one sign only";
  EXPECT_EQ(m.SubCountInfo.GetInfo(), "3");
  m.ZnakReport.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Отчет по дорожным знакам");
  EXPECT_EQ(Ui.Tables[0].second.size(), 3u + 3u) << "three title lines and a row per plate";
}

// Checks the outline drawn around the current plate, then saves the plate's picture twice to see
// that the path is remembered between saves.
TEST_F(ZnakEditorTest, FrameOfTheCurrentPlateAndSavingItsPicture) {
  TZnakEditorModule m(Host, Services);
  Select({Sign});
  EXPECT_TRUE(m.CurrentPlateFrame().empty());
  Sign->AddPlate().SetLibName("G2004_3-1.emf", &SignLibrary());
  Sign->CurrentPlate = 0;
  const std::vector<TXYZ> frame = m.CurrentPlateFrame();
  ASSERT_EQ(frame.size(), 5u);
  // 300 x 150 units at 1/150 m: 2 x 1 m, grown by a twentieth on every side, centred on point 2.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  // The bounds are taken over all five points, so the test does not depend on the corner the
  // outline starts from.
  for (const TXYZ& q : frame) {
    minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
    minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
  }
  EXPECT_NEAR((minX + maxX) / 2, 0, 1e-9);
  EXPECT_NEAR((minY + maxY) / 2, 8, 1e-9);
  // Taking the larger and the smaller extent leaves open which axis is the long one. A twentieth
  // of 2 m is 0.1 m, which gives 2 + 2 * 0.1 = 2.2, and in the same way 1 + 2 * 0.05 = 1.1.
  EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 2.2, 1e-9);
  EXPECT_NEAR(std::min(maxX - minX, maxY - minY), 1.1, 1e-9);

  Ui.SaveAs = (Dir / "saved.emf").string();
  m.SaveEMF.Button().Click();
  // The library bytes are written out unchanged, not drawn again, so they equal a freshly built
  // Picture(200).
  EXPECT_EQ(ulitsa::testing::ReadBytes(*Ui.SaveAs), Picture(200));
  EXPECT_EQ(RegReadString(TZnakEditorModule::kSettingsSection, TZnakEditorModule::kLastSavedValue), *Ui.SaveAs);
  // The first save put its path into the settings. This second one must read it back and offer it
  // as the start, which the fake records in SaveStart.
  m.SaveEmf();
  EXPECT_EQ(Ui.SaveStart, *Ui.SaveAs) << "the next save starts at the last file";
}
