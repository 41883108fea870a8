// Road signs: the records of a sign and its plates (built by hand), the library and the sign data, the
// derived plate values, the steps of the plate actions, the old layouts, and what a sign draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "base/Error.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"
#include "render/Metafile.h"
#include "render/RecordingRenderer.h"
#include "session/Directories.h"
#include "support/ByteBuilder.h"
#include "support/Files.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

// A small picture: a square of one colour, w x h units.
std::vector<uint8_t> Square(uint8_t r, int w = 300, int h = 300) {
  // The same arguments must give the same bytes: the tests compare library pictures with a fresh
  // Square call. The colour and the size are what tell one picture from another, and there is no
  // outline.
  TEmfWriter e(w, h);
  e.SetFill(EmfColor(r, 0, 0));
  e.SetStroke(std::nullopt, 0);
  e.Polygon({{0, 0}, {w, 0}, {w, h}, {0, h}});
  return e.Finish();
}

// The library and the sign data are shared by the whole program and not owned by the street, so
// the fixture sets both before a test and clears them after it.
class ZnakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lib = std::make_unique<TNamedMetafileLib>();
    // The order of adding gives the indexes the tests use: 3.1 is 0 and 5.19.1 is 1.
    lib->Add("G2004_3-1.emf", Square(200));
    lib->Add("G2004_5-19-1.emf", Square(100));
    SetSignLibrary(std::move(lib));
    auto data = std::make_unique<TSignData>();
    data->Descriptions = {{"3.1", "Въезд запрещен"}, {"5.19.1", "Пешеходный переход"}};
    // Areas are texts and may use a decimal comma or a point; one entry is no number at all.
    data->Areas = {{"3.1", "0,5"}, {"5.19.1", "0.36"}, {"1.1", "не число"}};
    data->Translations = {{"Old_3_1.emf", "G2004_3-1.emf"}};
    // The placeholder is 200 x 100 units, unlike any library picture, so it cannot be mistaken for
    // one.
    data->MissingSign = std::make_shared<const std::vector<uint8_t>>(Square(50, 200, 100));
    SetSignData(std::move(data));
  }
  // The street is a member and is destroyed after TearDown, so its signs outlive the library for a
  // moment.
  void TearDown() override {
    SetSignLibrary(nullptr);
    SetSignData(nullptr);
  }
  // The first point is the post and the third the place of the plates; the direction of the sign
  // runs from the second to the third. The list owns the sign.
  TZnakItem* Sign(std::initializer_list<TXYZ> pts) {
    auto* z = static_cast<TZnakItem*>(S.ItemList(TZnakItem::kTag).AddNew());
    for (const TXYZ& p : pts) z->Points.InsertNewPoint(z->Points.Count(), p);
    return z;
  }
  TZnakItem* Load(const TBytes& record) { return ulitsa::testing::LoadItem<TZnakItem>(S, record); }
  TStreetStructure S;
};

// The plate blocks written always, after the picture's block.
TBytes& PlateTail(TBytes& b, float scale, const std::string& text, TXYZ origin, uint8_t align, int32_t orient) {
  // The order scale, text, origin, alignment, orientation is the file's. The same buffer is
  // returned, so a test can chain the optional blocks straight after these.
  return b.Ident("ZNSUBSC ")
      .F32(scale)
      .Ident("ZNSUBTXT")
      .Str(text)
      .Ident("ZNSUBORG")
      .F32(static_cast<float>(origin.X))
      .F32(static_cast<float>(origin.Y))
      .F32(static_cast<float>(origin.Z))
      .Ident("ZNSUBALG")
      .Byte(align)
      .Ident("ZNSUBORT")
      .I32(orient);
}

}  // namespace

// ---- the record ----

TEST_F(ZnakTest, ThreePlatesFromTheLibraryEmbeddedAndUnknownRoundTripByteForByte) {
  // The three plates take the three ways a picture can be stored: by a known library name, as
  // bytes within the record, and by a name the library lacks. All must come back and be written
  // again without a change.
  TZnakItem* sign = Sign({{0, 0, 0}, {1, 2, 0}, {4, 2, 0}});
  const std::vector<uint8_t> own = Square(7, 120, 80);
  TBytes golden = CommonRecord(*sign, "ZNAK    ");
  // "ZNNEWPNT" is a bare ident with no value after it; its presence alone marks the new layout.
  // The count then says how many plates follow.
  golden.Ident("ZNANCKND").Str("Стойка").Ident("ZNNEWPNT").Ident("ZNSUBCNT").I32(3);
  // A library plate with every optional block.
  golden.Ident("ZNSLIBNM").Str("G2004_3-1.emf");
  PlateTail(golden, 1.5f, "3.1а", {0.5, -0.25, 0}, 3, 90)
      .Ident("ZNSUBFIL")
      .Str("/signs/G2004_3-1.emf")
      .Ident("ZNOBJKND")
      .Str("Опора освещения")
      .Ident("ZNSTEXT ")
      .Str("кроме автобусов")
      .Ident("ZNMAINID")
      .I32(101)
      .Ident("ZNANCHEI")
      .F32(2.25f)
      .Ident("ZNCUSTSQ")
      .F32(0.75f)
      .Ident("ZNSTATUS")
      .Str("новый");
  // An embedded plate.
  golden.Ident("ZNSUBEM2").I32(static_cast<int32_t>(own.size())).Raw(own.data(), own.size());
  // An embedded picture has its byte count written before it, and the plate's other blocks begin
  // right after those bytes.
  PlateTail(golden, 1.0f, "", {0, 1, 0}, 1, 0);
  // A plate whose library name nobody knows.
  golden.Ident("ZNSLIBNM").Str("Нет такого.emf");
  PlateTail(golden, 1.0f, "", {0, -1, 0}, 7, 270);

  TZnakItem* back = Load(golden);
  ASSERT_EQ(back->Plates.size(), 3u);
  EXPECT_EQ(back->SupportKind, "Стойка");
  const TEmfSubItem& lib = *back->Plates[0];
  EXPECT_EQ(lib.LibIndex, 0);
  // The record holds just the name; the picture itself was taken from the library while loading.
  EXPECT_EQ(*lib.Picture, Square(200));
  // The stored number differs from the "3.1" of the library name, so it is kept and wins over that
  // name.
  EXPECT_EQ(lib.NumberText, "3.1а");
  EXPECT_EQ(lib.PlateNumber(), "3.1а");
  EXPECT_FLOAT_EQ(lib.Scale, 1.5f);
  EXPECT_EQ(lib.TextAlign, 3);
  EXPECT_EQ(lib.Orientation, 90);
  EXPECT_EQ(lib.MainIndex, 101);
  EXPECT_FLOAT_EQ(lib.AnchorHeight, 2.25f);
  // The plate's own area of 0.75 goes before the 0.5 listed for sign 3.1.
  EXPECT_DOUBLE_EQ(lib.PlateArea(), 0.75);
  EXPECT_EQ(lib.Status, "новый");
  const TEmfSubItem& embedded = *back->Plates[1];
  EXPECT_EQ(embedded.LibIndex, -1);
  EXPECT_EQ(*embedded.Picture, own);
  EXPECT_EQ(embedded.PictureSize(), (std::pair{120, 80}));
  const TEmfSubItem& unknown = *back->Plates[2];
  EXPECT_EQ(unknown.LibIndex, -1);
  // The unknown name is kept beside the placeholder picture. Saving goes by the name, so the
  // placeholder never gets into the file and the plate can find its picture once a library has it.
  EXPECT_EQ(unknown.LibName, "Нет такого.emf");
  ASSERT_TRUE(unknown.Picture);
  EXPECT_EQ(*unknown.Picture, Square(50, 200, 100)) << "the placeholder is shown";

  // After the Id is made equal, the whole record is compared, including the order of the optional
  // blocks.
  back->Id = sign->Id;
  EXPECT_EQ(SaveItem(*back), golden.Data);
}

TEST_F(ZnakTest, OlderPlatesMatchTheLibraryTranslateOldNamesAndDropANumberEqualToTheNamesOne) {
  TZnakItem* sign = Sign({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // An embedded picture is turned into a library plate by comparing bytes, so even a one-byte
  // difference would leave it embedded.
  const std::vector<uint8_t> same = Square(100);  // byte-identical to 5.19.1 of the library
  TBytes old = CommonRecord(*sign, "ZNAK    ");
  // No "ZNNEWPNT" comes before the count, which makes this a sign of the old layout.
  old.Ident("ZNSUBCNT").I32(2);
  // The older embedded form, framed by the metafile's own byte count, and the skipped index blocks.
  old.Ident("ZNSUBEMF").Raw(same.data(), same.size());
  PlateTail(old, 1.0f, "5.19.1", {}, 1, 0)
      .Ident("ZNSUBFIL")
      .Str("x.emf")
      .Ident("ZNARCIDX")
      .I32(5)
      .Ident("ZNNODIDX")
      .I32(6)
      .Ident("ZNOBJKND")
      .Str("Столб");
  // The name differs in case from the "Old_3_1.emf" of the translation table, so the lookup must
  // ignore case.
  old.Ident("ZNSLIBNM").Str("old_3_1.EMF");
  // The plate's number 2.1 equals the one in its file name, not the 3.1 of the translated library
  // name. It is dropped all the same, and the number shown then comes from the library: 3.1.
  PlateTail(old, 1.0f, "2.1", {}, 1, 0).Ident("ZNSUBFIL").Str("C:\\znaki\\G2004_2-1.emf");

  TZnakItem* back = Load(old);
  EXPECT_FALSE(back->NewLayout);
  ASSERT_EQ(back->Plates.size(), 2u);
  // The picture was found in the library by its content, and the plate took over the index and the
  // name.
  EXPECT_EQ(back->Plates[0]->LibIndex, 1);
  EXPECT_EQ(back->Plates[0]->LibName, "G2004_5-19-1.emf");
  EXPECT_EQ(back->Plates[0]->NumberText, "") << "equal to the library name's number";
  EXPECT_EQ(back->Plates[0]->ObjKind, "Столб") << "the index blocks are skipped";
  EXPECT_EQ(back->Plates[0]->PlateDescription(), "Пешеходный переход");
  EXPECT_DOUBLE_EQ(back->Plates[0]->PlateArea(), 0.36);
  EXPECT_EQ(back->Plates[1]->LibIndex, 0) << "found through the translation file";
  EXPECT_EQ(back->Plates[1]->LibName, "G2004_3-1.emf");
  EXPECT_EQ(back->Plates[1]->NumberText, "") << "equal to the file name's number";
  EXPECT_EQ(back->Plates[1]->PlateNumber(), "3.1");
  EXPECT_DOUBLE_EQ(back->Plates[1]->PlateArea(), 0.5) << "a decimal comma in the area file";

  // Written anew: library plates by name, the layout flag always.
  TBytes expected = CommonRecord(*back, "ZNAK    ");
  // The first plate held its picture in the old record and now has a name in its place. The two
  // index blocks and both number texts are gone, while the file names stay as they were read.
  expected.Ident("ZNNEWPNT").Ident("ZNSUBCNT").I32(2).Ident("ZNSLIBNM").Str("G2004_5-19-1.emf");
  PlateTail(expected, 1.0f, "", {}, 1, 0).Ident("ZNSUBFIL").Str("x.emf").Ident("ZNOBJKND").Str("Столб");
  expected.Ident("ZNSLIBNM").Str("G2004_3-1.emf");
  PlateTail(expected, 1.0f, "", {}, 1, 0).Ident("ZNSUBFIL").Str("C:\\znaki\\G2004_2-1.emf");
  EXPECT_EQ(SaveItem(*back), expected.Data);
}

// Sizes and counts come from the file and cannot be relied on. Every one of the three records has
// to end in the reader's own error instead of a read beyond the data.
TEST_F(ZnakTest, DamagedPlateRecordsAreReaderErrors) {
  TZnakItem* sign = Sign({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TBytes tooMany = CommonRecord(*sign, "ZNAK    ");
  // A thousand plates are announced and none follows.
  tooMany.Ident("ZNSUBCNT").I32(1000);
  EXPECT_THROW(Load(tooMany), EUlitsaError);
  TBytes longPicture = CommonRecord(*sign, "ZNAK    ");
  // The picture claims 1 << 20 = 1048576 bytes, but four are left.
  longPicture.Ident("ZNSUBCNT").I32(1).Ident("ZNSUBEM2").I32(1 << 20).I32(0);
  EXPECT_THROW(Load(longPicture), EUlitsaError);
  TBytes notEmf = CommonRecord(*sign, "ZNAK    ");
  // The older form has no byte count before it and takes its length from the metafile's header.
  // Zeros are no header, so no length can be found.
  notEmf.Ident("ZNSUBCNT").I32(1).Ident("ZNSUBEMF").I32(0).I32(0);
  EXPECT_THROW(Load(notEmf), EUlitsaError);
}

// ---- sign numbers, steps ----

TEST(SignNumberTest, NumbersOfFileNames) {
  // The folder and a leading "G2004_" are taken off, then characters are copied up to the next "_"
  // or the extension, with "-" turned into "." and a zero right after "." left out. "5-01-2_a.emf"
  // gives 5.1.2 in this way. If nothing was copied the result is one space, not an empty text. The
  // prefix is taken off once: in the last case the second "G2004" is copied as if it were the
  // number.
  const std::pair<const char*, const char*> cases[] = {
      {"5-01-2_a.emf", "5.1.2"},
      {"G2004_1-23_x.emf", "1.23"},
      {"G2004_5-19-1.emf", "5.19.1"},
      {"/lib/G2004_3-24.emf", "3.24"},
      {"C:\\lib\\G2004_8-1-1.wmf", "8.1.1"},
      {"1-10.emf", "1.10"},  // only a "0" right after "." goes
      {"3-05.emf", "3.5"},
      {"_3-1.emf", " "},       // "_" first: nothing copied
      {"3-1_.emf", "3.1"},     // "_" last
      {"-3-1-.emf", ".3.1."},  // "-" at both ends
      {"G2004_.emf", " "},
      {"", " "},
      {"G2004_G2004_2-1.emf", "G2004"},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(SignNumber(name), number) << name;
}

TEST(PlateStepsTest, OrientationAndLabelPosition) {
  TEmfSubItem p;
  // A quarter turn at a time; 270 goes back to 0 and not to 360.
  for (int expected : {90, 180, 270, 0, 90}) {
    p.StepOrientation();
    EXPECT_EQ(p.Orientation, expected);
  }
  // A stored angle need not be a multiple of 90. The results agree with rounding down to one,
  // adding 90 and bringing the sum into 0 to 270: 350 goes to 270, then 360, so 0; 45 goes to 0,
  // then 90; 719 goes to 630, then 720, so 0.
  for (const auto& [stored, next] : {std::pair{350, 0}, {45, 90}, {-90, 0}, {360, 90}, {719, 0}}) {
    p.Orientation = stored;
    p.StepOrientation();
    EXPECT_EQ(p.Orientation, next) << stored;
  }
  p.TextAlign = 1;
  // The label goes round the plate through 1, 3, 7 and 5, the four middles of its sides.
  for (int expected : {3, 7, 5, 1}) {
    p.StepTextAlign();
    EXPECT_EQ(p.TextAlign, expected);
  }
  // A position outside that round, here the centre, is brought back to 1.
  p.TextAlign = 4;
  p.StepTextAlign();
  EXPECT_EQ(p.TextAlign, 1);
}

// ---- the library ----

TEST(SignLibraryTest, FolderMessagesAndOrder) {
  const auto dir = std::filesystem::temp_directory_path() / "ulitsa-sign-lib-test";
  // The folder's name is fixed, so what an interrupted run may have left is cleared first.
  std::filesystem::remove_all(dir);
  // Messages are added to one text, so the comparison below also shows that the missing folder,
  // which raised an error, was not reported a second time through the callback.
  std::string told;
  auto tell = [&](const std::string& m) { told += m; };
  try {
    TNamedMetafileLib::FromDirectory(dir, tell);
    ADD_FAILURE() << "a missing folder must raise";
  } catch (const EUlitsaError& e) {
    EXPECT_EQ(std::string(e.what()), "Недоступен каталог \"" + dir.string() + "\" (библиотека метафайлов)");
  }
  std::filesystem::create_directories(dir);
  ulitsa::testing::WriteText(dir / "readme.txt", "no pictures");
  // A folder that exists but has no pictures is a warning and an empty library, not an error. The
  // text file is passed over.
  EXPECT_EQ(TNamedMetafileLib::FromDirectory(dir, tell).Count(), 0u);
  EXPECT_EQ(told,
            "            Предупреждение !!! \rНе найдено ни одного метафайла в каталоге \"" + dir.string() + "\".");

  // Two bytes are no picture, yet the file is counted: the contents are not examined when the
  // folder is read.
  ulitsa::testing::WriteBytes(dir / "b.WMF", {1, 2});
  ulitsa::testing::WriteBytes(dir / "z.emf", Square(1));
  ulitsa::testing::WriteBytes(dir / "a.emf", Square(2));
  // The same picture as z.emf under a name that sorts before it, for the search by content below.
  ulitsa::testing::WriteBytes(dir / "c.emf", Square(1));
  const TNamedMetafileLib lib = TNamedMetafileLib::FromDirectory(dir, tell);
  ASSERT_EQ(lib.Count(), 4u);
  EXPECT_EQ(lib.Entries()[0].Name, "a.emf");
  EXPECT_EQ(lib.Entries()[3].Name, "b.WMF") << "metafiles of the old format come last";
  // With the order a.emf, c.emf, z.emf, b.WMF the name is found at 2 whatever its case.
  EXPECT_EQ(lib.LibIndexOf("Z.EMF"), 2);
  EXPECT_EQ(lib.LibIndexOf("q.emf"), -1);
  EXPECT_EQ(lib.IndexOfPicture(Square(1)), 2) << "the last identical picture wins";
  EXPECT_EQ(lib.IndexOfPicture(Square(3)), -1);
  std::filesystem::remove_all(dir);
}

// A street read without the library opens with it left out; the sign editor looks for it again and the
// readers then have it.
TEST(SignLibraryTest, AMissingLibraryIsLookedForAgainByTheEditorsCall) {
  // The process number keeps parallel runs apart, because this test creates the folder in the
  // middle and must first find it missing.
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa-sign-lib-again-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The folder setting belongs to the whole program, so it is kept here and put back at the end.
  const std::string saved = GetDirectory(kSignLibraryPurpose);
  SetDirectory(kSignLibraryPurpose, dir.string());
  SetSignLibrary(nullptr);
  // This call reports a missing library by null and does not throw, so a street can still be
  // opened without pictures.
  EXPECT_EQ(SignLibraryIfAvailable(), nullptr);
  std::filesystem::create_directories(dir);
  ulitsa::testing::WriteBytes(dir / "a.emf", Square(2));
  // The earlier failure must not be remembered for good: SignLibrary looks in the folder again and
  // stores what it finds, and the quiet call then returns it.
  EXPECT_NO_THROW(SignLibrary());
  TNamedMetafileLib* lib = SignLibraryIfAvailable();
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->LibIndexOf("a.emf"), 0);
  // The library was read from a folder about to be deleted, so it is dropped before the next test
  // can pick it up.
  SetSignLibrary(nullptr);
  SetDirectory(kSignLibraryPurpose, saved);
  std::filesystem::remove_all(dir);
}

// ---- places and distances ----

TEST_F(ZnakTest, PlatePlacesNearestPlateAndDistances) {
  TZnakItem* sign = Sign({{0, 0, 0}, {0, 5, 0}, {0, 8, 0}});  // facing north
  EXPECT_DOUBLE_EQ(sign->SignAngle(), std::numbers::pi / 2);
  EXPECT_EQ(sign->NearestPlate({0, 0, 0}), -1) << "no plates";
  // A plate's origin is given in the sign's frame, with x along its direction. Facing north from
  // (0, 8), the origin (1, 0) comes to (0, 9) and (-1, 0) to (0, 7).
  sign->AddPlate().Origin = {1, 0, 0};
  sign->AddPlate().Origin = {-1, 0, 0};
  sign->Plates[1]->Orientation = 270;
  const TXYZ p0 = sign->PlatePosition(0), p1 = sign->PlatePosition(1);
  EXPECT_NEAR(p0.X, 0, 1e-12);
  EXPECT_NEAR(p0.Y, 9, 1e-12);
  EXPECT_NEAR(p1.Y, 7, 1e-12);
  EXPECT_EQ(sign->NearestPlate({0.2, 8.8, 0}), 0);
  EXPECT_EQ(sign->NearestPlate({0, 6, 0}), 1);
  EXPECT_EQ(sign->NearestPlate({0, 8, 0}), 0) << "the first wins a tie";
  // The angle is the sign's plus the plate's: 90 + 270 = 360 degrees. A full turn stays 2 pi and
  // is not brought to 0.
  EXPECT_NEAR(sign->AbsAngle(1), 2 * std::numbers::pi, 1e-12);
  sign->Plates[1]->Orientation = 180;
  EXPECT_NEAR(sign->AbsAngle(1), 1.5 * std::numbers::pi, 1e-12);
  // The second point now lies beyond the third, so the direction is turned round. 270 + 180 = 450
  // degrees is more than a full turn, and 360 are taken off.
  sign->Points.SetPoint(1, {0, 11, 0});  // facing south: 3/2 pi + pi comes round to pi/2
  EXPECT_NEAR(sign->AbsAngle(1), 0.5 * std::numbers::pi, 1e-12);
  sign->Points.SetPoint(1, {0, 5, 0});
  // The point (3, 5) is 3 m from the second point (0, 5) and farther from the others, so the
  // points count and not just the plates.
  EXPECT_NEAR(*sign->DistanceTo({3, 5, 0}), 3, 1e-12) << "the nearest of the three points";
  sign->Id = 7;
  // The sign's Id times 100 plus the plate's index: 7 * 100 + 1.
  EXPECT_EQ(sign->SignIndex(1), 701);
  // The current index may point past the list, for instance after plates were deleted, and must
  // then give null.
  sign->CurrentPlate = 5;
  EXPECT_EQ(sign->Current(), nullptr) << "an index past the list is none";
  sign->DeletePlate(0);
  ASSERT_EQ(sign->Plates.size(), 1u);
  EXPECT_EQ(sign->Plates[0]->Orientation, 180) << "the second plate is left";
}

TEST_F(ZnakTest, OldLayoutsTurnIntoAThreeMetreDirectionArm) {
  // In the old layout the second point was the place of the plates and the third lay ahead in
  // their direction. The new one wants the place third and the direction arm before it, so (10, 0)
  // moves to the third point and the second goes 3 m back against the old direction, north, to
  // (10, -3).
  TZnakItem* sign = Sign({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}});
  sign->NewLayout = false;
  sign->AfterStreetLoaded();
  EXPECT_TRUE(sign->NewLayout);
  EXPECT_NEAR(sign->Points.GetPoint(1).Y, -3, 1e-12);
  EXPECT_NEAR(sign->Points.GetPoint(1).X, 10, 1e-12);
  EXPECT_NEAR(sign->Points.GetPoint(2).Y, 0, 1e-12);
  // A sign of two points is given a third, 1 m on in x and in y from its second: (2 + 1, 0 + 1).
  TZnakItem* two = Sign({{0, 0, 0}, {2, 0, 0}});
  two->AfterStreetLoaded();
  ASSERT_EQ(two->Points.Count(), 3);
  EXPECT_NEAR(two->Points.GetPoint(2).X, 3, 1e-12);
  EXPECT_NEAR(two->Points.GetPoint(2).Y, 1, 1e-12);
  // The same points as the first sign, but with the new layout's flag: without looking at the
  // flag, loading a street again would turn its signs once more.
  TZnakItem* fresh = Sign({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}});
  fresh->AfterStreetLoaded();
  EXPECT_NEAR(fresh->Points.GetPoint(2).Y, 4, 1e-12) << "a new layout stays";
}

// ---- drawing ----

namespace {
// Paints every picture in one colour, so that textures have pixels without a windowing system.
class TFlatRasterizer : public IPictureRasterizer {
 public:
  // An empty SVG gives an empty image; otherwise the image has the size asked for. The call is
  // counted before that, so failed attempts count as well.
  TRgbaImage RasterizeSvg(const std::string& svg, int width, int height) override {
    ++Calls;
    return svg.empty() ? TRgbaImage{} : TRgbaImage(width, height, 10, 20, 30, 255);
  }
  // Tells how many pictures were really painted, which is how the tests see whether a texture was
  // used again.
  int Calls = 0;
};
}  // namespace

TEST_F(ZnakTest, LeaderLinesPostAndLabelsAsTheOptionSays) {
  TZnakItem* sign = Sign({{0, 0, 0}, {0, 5, 0}, {0, 8, 0}});
  sign->AddPlate().SetLibName("G2004_3-1.emf", &SignLibrary());
  sign->Plates[0]->Status = "план";
  // Counts the sign's primitives in one batch: 0 holds the post, 1 the leader lines and 2 the
  // labels.
  auto count = [&](size_t batch) {
    return dynamic_cast<TRecordingBatch&>(*S.KindBatches(TZnakItem::kTag).at(batch)).LiveCount(sign);
  };
  S.Draw({}, TTagSet::All(), DrawClassOrdinary);
  EXPECT_EQ(count(0), 2) << "the post";
  EXPECT_EQ(count(1), 2) << "two leader lines";
  // "3.1" has 3 characters and "(план)" 6, the brackets being added in drawing: 9 characters of
  // two triangles are 18.
  const int labelled = count(2);
  EXPECT_EQ(labelled, 2 * (3 + 6)) << "two triangles a character of \"3.1\" and \"(план)\"";
  // The option is a text, and "0" turns the labels off while the leader lines stay.
  S.SetOptionText("ZnakTxtLabels", "0");
  // The option does not touch the sign, so both the sign and its kind are marked, or the next draw
  // would keep the old labels.
  sign->Points.MarkChanged(true);
  sign->MarkKindDirty();
  S.Draw({}, TTagSet::All(), DrawClassOrdinary);
  EXPECT_EQ(count(2), 0);
  EXPECT_EQ(count(1), 2);
}

TEST_F(ZnakTest, LabelsSitOnTheSideTheirPositionNames) {
  // Facing east: the picture's frame is the plan's, its 300 x 300 units 2 x 2 m around point 2 = (10, 0).
  TZnakItem* sign = Sign({{0, 0, 0}, {7, 0, 0}, {10, 0, 0}});
  TEmfSubItem& plate = sign->AddPlate();
  plate.SetLibName("G2004_3-1.emf", &SignLibrary());
  // The positions and the side each one names: 1 below, 3 right, 7 above and 5 left, as unit
  // vectors to measure against.
  const std::pair<uint8_t, TXYZ> sides[] = {{1, {0, -1, 0}}, {3, {1, 0, 0}}, {7, {0, 1, 0}}, {5, {-1, 0, 0}}};
  for (const auto& [align, side] : sides) {
    SCOPED_TRACE(static_cast<int>(align));
    plate.TextAlign = align;
    sign->Points.MarkChanged(true);
    sign->MarkKindDirty();
    S.Draw({}, TTagSet::All(), DrawClassOrdinary);
    const auto& text = dynamic_cast<TRecordingBatch&>(*S.KindBatches(TZnakItem::kTag).at(2));
    // The mean of all the label's vertices serves as its centre, which needs no knowledge of the
    // glyphs' sizes.
    TXYZ sum;
    int n = 0;
    for (const auto* prim : text.LivePrimitives(sign))
      for (const auto& v : prim->Verts) {
        sum = sum + v.P;
        ++n;
      }
    ASSERT_GT(n, 0);
    // Taken from the third point, the centre of the picture. The product with the side's vector
    // below must be over 1, half the picture's 2 m, which puts the label's centre outside the
    // edge.
    const TXYZ centre = sum * (1.0 / n) - TXYZ{10, 0, 0};
    // Beyond the picture's edge on that side, and about centred across it.
    EXPECT_GT(centre.X * side.X + centre.Y * side.Y, 1.0);
    // The part across the side's direction; under 1 m, the label's centre is still within the
    // picture's width or height.
    EXPECT_LT(std::fabs(centre.X * side.Y - centre.Y * side.X), 1.0);
  }
}

TEST_F(ZnakTest, PlatePicturesAreDrawnNearTheViewFromSharedTextures) {
  TFlatRasterizer raster;
  // The rasterizer is shared by the whole program and points here to a local object, so it has to
  // be taken out before the test ends.
  SetPictureRasterizer(&raster);
  TZnakItem* sign = Sign({{0, 0, 0}, {0, 5, 0}, {0, 8, 0}});
  // Two plates with the same picture and one with another: three quads from two textures.
  sign->AddPlate().SetLibName("G2004_3-1.emf", &SignLibrary());
  sign->AddPlate().SetLibName("G2004_3-1.emf", &SignLibrary());
  sign->AddPlate().SetLibName("G2004_5-19-1.emf", &SignLibrary());
  TRecordingRenderer r(100, 100);
  r.BeginDraw();
  // The view is centred at the origin with a reach of 50, and the sign's plates are 8 m away.
  sign->DrawOverlay(TDxDrawParams{&r, {0, 0, 0}, 50}, 0);
  ASSERT_EQ(r.Draws.size(), 3u);
  EXPECT_EQ(r.Draws[0].State.Texture, r.Draws[1].State.Texture) << "one texture for one picture";
  EXPECT_NE(r.Draws[0].State.Texture, r.Draws[2].State.Texture);
  EXPECT_EQ(r.PictureTextures().Count(), 2u);
  // Two paintings for three plates: the second plate found the first one's texture.
  EXPECT_EQ(raster.Calls, 2);
  EXPECT_EQ(r.Draws[0].State.Texture->Image().Width, 256);
  // The quad: 300 units at 1/150 m a unit is 2 m across, centred on point 2.
  double minX = 1e9, maxX = -1e9;
  // Six vertices are the two triangles of one quad.
  for (size_t i = 0; i < 6; ++i) {
    minX = std::min(minX, r.Draws[0].WorldPoint(i).X);
    maxX = std::max(maxX, r.Draws[0].WorldPoint(i).X);
  }
  EXPECT_NEAR(maxX - minX, 2, 1e-6);
  EXPECT_NEAR((maxX + minX) / 2, 0, 1e-6);
  // The earlier quads are cleared, so the empty list below speaks for the second call alone.
  r.Draws.clear();
  sign->DrawOverlay(TDxDrawParams{&r, {100, 100, 0}, 50}, 0);
  EXPECT_TRUE(r.Draws.empty()) << "far from the view";
  r.EndDraw();
  SetPictureRasterizer(nullptr);
}

TEST(PictureTextureCacheTest, OneTexturePerPictureAndTheLeastRecentlyUsedGoes) {
  TFlatRasterizer raster;
  SetPictureRasterizer(&raster);
  // Room for three textures, so the fourth picture has to push one out.
  TPictureTextureCache cache(3);
  const auto a = Square(1), b = Square(2), c = Square(3), d = Square(4);
  const TTextureSurface* ta = cache.Texture(a);
  // The argument is a copy at another address, so the texture must have been found by the bytes.
  EXPECT_EQ(cache.Texture(std::vector<uint8_t>(a)), ta) << "found by content";
  cache.Texture(b);
  cache.Texture(c);
  EXPECT_EQ(cache.Count(), 3u);
  cache.Texture(a);  // a used last: b is now the oldest
  cache.Texture(d);
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_TRUE(cache.Holds(a));
  EXPECT_FALSE(cache.Holds(b));
  EXPECT_TRUE(cache.Holds(c));
  EXPECT_TRUE(cache.Holds(d));
  // Four pictures were painted once each; the repeated calls for the first one cost nothing.
  EXPECT_EQ(raster.Calls, 4);
  // An empty picture has no texture. It is not painted either, for the count goes from 4 to 5 with
  // the next real picture.
  EXPECT_EQ(cache.Texture(std::vector<uint8_t>{}), nullptr);

  // Shared pictures: found by the picture, or by content for another picture of the same bytes.
  const auto shared = std::make_shared<const std::vector<uint8_t>>(Square(5));
  const TTextureSurface* ts = cache.Texture(shared);
  EXPECT_EQ(cache.Texture(shared), ts);
  // A different pointer to equal bytes leads to the same texture, so two owners of one picture do
  // not take two places in the cache.
  EXPECT_EQ(cache.Texture(std::make_shared<const std::vector<uint8_t>>(Square(5))), ts);
  EXPECT_EQ(raster.Calls, 5);
  // Three new pictures fill all three places, bringing the count of paintings from 5 to 8.
  for (uint8_t r : {6, 7, 8}) cache.Texture(Square(r));  // pushes the shared picture's texture out
  EXPECT_FALSE(cache.Holds(*shared));
  // The caller still holds the picture, but its texture is gone. Whatever the cache noted for this
  // pointer must go with the texture, so it is painted again and the count becomes 9.
  cache.Texture(shared);
  EXPECT_EQ(raster.Calls, 9) << "made anew after it went";
  EXPECT_EQ(cache.Count(), 3u);
  SetPictureRasterizer(nullptr);
}
