// Survey description files: reading hand-built files, refusing bad ones, finding and checking the frames
// file, loading indexes one file at a time, and writing back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/BinaryStream.h"
#include "support/ErrorOf.h"
#include "video/FVideoTestSupport.h"

namespace ulitsa {
namespace {

using namespace ulitsa::testing;

TRun TwoStreamRun() {
  TRun run;
  run.StartTime = 45123.25;
  run.Width = 640;
  run.Height = 480;
  run.Quality = 3;
  TRunStream a;
  a.Frames = {{1, 2, 3}, {4, 5, 6, 7, 8}, {}};
  a.Telemetry = {{100, 0.5, 1000.25, 6000000.125, 150.5, 0.25, 0.01, -0.02},
                 {200, 1.5, 1001.25, 6000000.5, 150.75, 0.3, 0.02, -0.01},
                 {300, 2.5, 1002.0, 6000001.0, 151.0, 0.35, 0.03, 0.0}};
  a.Cam = {1.5, -0.25, 2.75, 0.1, -0.05, 0.02, 1.2};
  a.Reserved = {9, 8, 7, 6, 5, 4, 3, 2};
  a.Sections = {{"CamParams", std::vector<uint8_t>(28, 0)}};
  TRunStream b;
  b.Frames = {{42}};
  b.Telemetry = {{150, 1.0, 5, 6, 7, 8, 9, 10}};
  b.Cam = {0, 0, 3, 3.14159, 0, 0, 0.9};
  run.Streams = {a, b};
  run.FileSections = {{"ConvXYZ", std::vector<uint8_t>(24, 0x11)}, {"Platform", std::vector<uint8_t>(24, 0)}};
  return run;
}

// ---- layouts ----

TEST(FVideoRecords, TelemetryRecordIs64BytesAtTheTableOffsets) {
  TBytes b;
  I64(b, -1234567890123LL);
  b.F64(12.5).F64(400000.25).F64(6000000.75).F64(151.5).F64(-3.0).F64(0.125).F64(-0.0625);
  ASSERT_EQ(b.Data.size(), 64u);
  const auto recs = ParseTelemetry(b.Data);
  ASSERT_EQ(recs.size(), 1u);
  const TTelemetryRec& r = recs[0];
  EXPECT_EQ(r.Time, -1234567890123LL);
  EXPECT_EQ(r.Path, 12.5);
  EXPECT_EQ(r.X, 400000.25);
  EXPECT_EQ(r.Y, 6000000.75);
  EXPECT_EQ(r.Z, 151.5);
  EXPECT_EQ(r.Heading, -3.0);
  EXPECT_EQ(r.Pitch, 0.125);
  EXPECT_EQ(r.Roll, -0.0625);
  TWriteStream w;
  WriteTelemetryRec(w, r);
  EXPECT_EQ(w.Bytes(), b.Data);
  // A partial record at the end is not a record.
  b.Raw("xyz", 3);
  EXPECT_EQ(ParseTelemetry(b.Data).size(), 1u);
}

TEST(FVideoRecords, CorrectionRecordIs28BytesWithFloatPosition) {
  TBytes b;
  b.I32(1).I32(17);
  I64(b, 123456789012LL);
  b.F32(10.5f).F32(-20.25f).F32(3.0f);
  const auto list = ParseCorrections(b.Data, "test");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (TCorrectionRec{1, 17, 123456789012LL, 10.5, -20.25, 3.0}));
  EXPECT_EQ(CorrectionsToBytes(list), b.Data);
  b.Byte(0);
  EXPECT_THROW(ParseCorrections(b.Data, "test"), EUlitsaError);
}

// ---- reading ----

TEST(FVideoRead, HandBuiltFileReadsBack) {
  const TBuiltRun built = BuildRun(TwoStreamRun());
  auto f = OpenMemory(built.Description);
  EXPECT_EQ(f->StreamCount(), 2);
  EXPECT_EQ(f->Width(), 640);
  EXPECT_EQ(f->Height(), 480);
  EXPECT_EQ(f->Quality(), 3);
  EXPECT_EQ(f->StartTime(), 45123.25);
  EXPECT_EQ(f->FramesFileName(), "");
  EXPECT_EQ(f->Header().SectionsPos, built.FileSectionsPos);
  EXPECT_EQ(f->Header().SectionsSize, built.FileSectionsSize);

  TFVideoStream& a = f->Stream(0);
  EXPECT_FALSE(f->IndexesLoaded());
  EXPECT_EQ(a.FrameCount(), 3);
  EXPECT_TRUE(f->IndexesLoaded());
  EXPECT_EQ(a.RecordOffset(), 48u);
  EXPECT_EQ(f->Stream(1).RecordOffset(), 148u);
  EXPECT_EQ(a.ReadFrameBlock(0), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(a.ReadFrameBlock(1), (std::vector<uint8_t>{4, 5, 6, 7, 8}));
  EXPECT_TRUE(a.ReadFrameBlock(2).empty());
  EXPECT_EQ(f->Stream(1).ReadFrameBlock(0), (std::vector<uint8_t>{42}));
  EXPECT_EQ(a.Record().Reserved, (std::array<uint8_t, 8>{9, 8, 7, 6, 5, 4, 3, 2}));

  const TTelemetryRec r = a.GetRawTelemetry(1);
  EXPECT_EQ(r, (TTelemetryRec{200, 1.5, 1001.25, 6000000.5, 150.75, 0.3, 0.02, -0.01}));
  EXPECT_EQ(a.FrameTime(2), 300);
  EXPECT_EQ(f->Stream(1).GetRawTelemetry(0).Roll, 10.0);

  // The stream's "CamParams" (all zero) overrides the record's defaults; stream 1 has none.
  EXPECT_EQ(a.GetCamParams(), TCamParams{});
  EXPECT_EQ(f->Stream(1).GetCamParams(), (TCamParams{0, 0, 3, 3.14159, 0, 0, 0.9}));
  EXPECT_EQ(f->Sections().Count(), 2);
  EXPECT_EQ(f->Sections().Size("ConvXYZ"), 24);
  EXPECT_EQ(f->GetPlatform(), TPlatformParams{});
  EXPECT_THROW(f->Stream(2), EUlitsaError);
}

TEST(FVideoRead, OutOfRangeFramesAndTelemetry) {
  auto f = OpenMemory(BuildRun(TwoStreamRun()).Description);
  TFVideoStream& a = f->Stream(0);
  for (int n : {-1, 3, 1000}) {
    EXPECT_EQ(a.GetRawTelemetry(n), TTelemetryRec{}) << n;
    EXPECT_EQ(a.GetTelemetry(n), TTelemetryRec{}) << n;
    EXPECT_EQ(a.FrameTime(n), 0) << n;
    EXPECT_EQ(ErrorOf([&] { a.ReadFrameBlock(n); }), fvideotexts::FrameOutOfRange) << n;
  }
}

TEST(FVideoRead, WrongTagOrVersionIsRefusedByName) {
  struct TCase {
    const char* Name;
    std::array<uint8_t, 8> Tag;
    int32_t Version;
    const char* Message;
  } cases[] = {
      {"good tag, version 2", {6, 'F', 'V', 'I', 'D', 'E', 'O', 0}, 2, fvideotexts::BadVersion},
      {"good tag, version 0", {6, 'F', 'V', 'I', 'D', 'E', 'O', 0}, 0, fvideotexts::BadVersion},
      {"length byte 5", {5, 'F', 'V', 'I', 'D', 'E', 'O', 0}, 1, fvideotexts::BadFileTag},
      {"other characters", {6, 'F', 'V', 'I', 'D', 'E', 'X', 0}, 1, fvideotexts::BadFileTag},
      {"lower case", {6, 'f', 'v', 'i', 'd', 'e', 'o', 0}, 1, fvideotexts::BadFileTag},
  };
  for (const auto& c : cases) {
    TRun run = TwoStreamRun();
    run.Tag = c.Tag;
    run.Version = c.Version;
    EXPECT_EQ(ErrorOf([&] { OpenMemory(BuildRun(run).Description); }), c.Message) << c.Name;
  }
  // A file too short to hold the tag is not a description file either.
  EXPECT_EQ(ErrorOf([&] { OpenMemory({6, 'F', 'V'}); }), fvideotexts::BadFileTag);
  // The filler byte after the tag is not looked at.
  TRun run = TwoStreamRun();
  run.Tag[7] = 0xFF;
  EXPECT_NO_THROW(OpenMemory(BuildRun(run).Description));
}

TEST(FVideoRead, EveryTruncationGivesAnError) {
  const std::vector<uint8_t> full = BuildRun(TwoStreamRun()).Description;
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(
        {
          auto f = OpenMemory(cut);
          f->LoadIndexes();
        },
        EUlitsaError)
        << "cut at " << n;
  }
}

// Corrupting one field of a good file: each must be refused at open with the reader's name, and never read
// past the end or allocate what the file cannot hold.
TEST(FVideoRead, BadCountsSizesAndOffsetsAreRefused) {
  const TBuiltRun built = BuildRun(TwoStreamRun());
  const int64_t fileSize = static_cast<int64_t>(built.Description.size());
  struct TCase {
    const char* Name;
    size_t Offset;
    int Width;  // 4 or 8
    int64_t Value;
    const char* Expect;  // a part of the message
  } cases[] = {
      {"stream count huge", 20, 4, 1000000000, "stream records"},
      {"stream count negative", 20, 4, -1, "negative stream count"},
      {"sections beyond the end", 36, 8, fileSize - 10, "sections"},
      {"sections size negative", 44, 4, -5, "sections"},
      {"sections size beyond the end", 44, 4, 1 << 30, "sections"},
      {"sections position negative", 36, 8, -100, "sections"},
      {"index position beyond the end", 48 + 0, 8, fileSize, "frame index"},
      {"index size beyond the end", 48 + 8, 4, 0x7FFFFFFF, "frame index"},
      {"index size negative", 48 + 8, 4, -12, "frame index"},
      {"telemetry position overflowing", 48 + 12, 8, INT64_MAX - 10, "telemetry"},
      {"telemetry size beyond the end", 148 + 20, 4, 1 << 28, "telemetry"},
      {"stream sections beyond the end", 48 + 88, 8, fileSize - 4, "sections of stream 0"},
      {"stream sections size negative", 48 + 96, 4, -1, "sections of stream 0"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = built.Description;
    if (c.Width == 4) {
      const auto v = static_cast<int32_t>(c.Value);
      std::memcpy(bytes.data() + c.Offset, &v, 4);
    } else {
      std::memcpy(bytes.data() + c.Offset, &c.Value, 8);
    }
    const std::string msg = ErrorOf([&] { OpenMemory(bytes); });
    EXPECT_NE(msg.find("TFVideoFile.Create"), std::string::npos) << c.Name << ": " << msg;
    EXPECT_NE(msg.find(c.Expect), std::string::npos) << c.Name << ": " << msg;
  }
}

TEST(FVideoRead, BadSectionListsAreRefused) {
  struct TCase {
    const char* Name;
    TBytes List;
  };
  std::vector<TCase> cases;
  cases.push_back({"count larger than the list", TBytes().I32(1000)});
  cases.push_back({"negative count", TBytes().I32(-1)});
  {
    TBytes b = SectionList({{"A", {1, 2, 3}}});
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(b.Data.data() + 4 + 16, &huge, 4);
    cases.push_back({"data size beyond the list", b});
  }
  {
    TBytes b = SectionList({{"A", {1, 2, 3}}});
    b.Data[4] = 16;
    cases.push_back({"name of 16 characters", b});
  }
  for (auto& c : cases) {
    TRun run = TwoStreamRun();
    run.FileSections.clear();
    TBuiltRun built = BuildRun(run);
    // Append the raw list and point the header at it.
    const int64_t pos = static_cast<int64_t>(built.Description.size());
    const int32_t size = static_cast<int32_t>(c.List.Data.size());
    built.Description.insert(built.Description.end(), c.List.Data.begin(), c.List.Data.end());
    std::memcpy(built.Description.data() + 36, &pos, 8);
    std::memcpy(built.Description.data() + 44, &size, 4);
    const std::string msg = ErrorOf([&] { OpenMemory(built.Description); });
    EXPECT_NE(msg.find("TCustomDataHolder.LoadFromStream"), std::string::npos) << c.Name << ": " << msg;
  }
}

TEST(FVideoRead, FrameBlockOutsideTheFileIsAnErrorNamingTheFrame) {
  TRun run;
  run.Streams = {StreamOf(RunAlong({{0, 0}, {1, 0}}))};
  std::vector<uint8_t> bytes = BuildRun(run).Description;
  // Frame 1's entry: offset at index position + 12.
  int64_t indexPos;
  std::memcpy(&indexPos, bytes.data() + 48, 8);
  const int32_t size = 1 << 30;
  std::memcpy(bytes.data() + indexPos + 12 + 8, &size, 4);
  auto f = OpenMemory(bytes);
  EXPECT_EQ(f->Stream(0).ReadFrameBlock(0).size(), 2u);
  const std::string msg = ErrorOf([&] { f->Stream(0).ReadFrameBlock(1); });
  EXPECT_NE(msg.find("TFVideoStream.GetFrame: frame 1 of stream 0"), std::string::npos) << msg;
}

// ---- sections ----

TEST(DataHolder, SetFindReplaceTruncateAndRoundTrip) {
  TCustomDataHolder h;
  h.Set("Traectory", std::string("abc"));
  h.Set("AVeryLongSectionName", std::string("x"));
  EXPECT_EQ(h.Find("AVeryLongSectio"), 1);
  EXPECT_EQ(h.Find("AVeryLongSectionName"), -1);
  EXPECT_EQ(h.Find("traectory"), -1);  // names are compared exactly
  h.Set("Traectory", std::string("defg"));
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.Size("Traectory"), 4);
  EXPECT_EQ(h.Size("Missing"), 0);
  EXPECT_EQ(h.Data("Missing"), nullptr);
  std::array<uint8_t, 3> wrongSize{};
  EXPECT_FALSE(h.CopyOut("Traectory", wrongSize));

  // Stored form: count, then per section 16 bytes of name (length byte, characters, zeros), size, data.
  TBytes expect;
  expect.I32(2).Byte(9).Raw("Traectory", 9).Raw("\0\0\0\0\0\0", 6).I32(4).Raw("defg", 4);
  expect.Byte(15).Raw("AVeryLongSectio", 15).I32(1).Raw("x", 1);
  EXPECT_EQ(h.SaveToBytes(), expect.Data);
  // Read back from a list whose name fillers are not zero.
  TReadStream in(SectionList({{"Traectory", Bytes("defg")}, {"AVeryLongSectio", Bytes("x")}}).Data);
  TCustomDataHolder back;
  back.LoadFromStream(in);
  EXPECT_EQ(back, h);
  // A bad list changes nothing.
  TReadStream bad(TBytes().I32(5).Data);
  EXPECT_THROW(back.LoadFromStream(bad), EUlitsaError);
  EXPECT_EQ(back, h);
}

// ---- the frames file ----

class FVideoFramesFileTest : public TVideoDirTest {
 protected:
  // A run whose frames lie in a frames file; `reference` is the stored path.
  TBuiltRun Build(const std::string& reference, bool withFingerprint = true) {
    TRun run;
    run.FramesOutside = true;
    run.Streams = {StreamOf(RunAlong({{0, 0}, {1, 0}, {2, 0}}))};
    run.Streams[0].Frames = {std::vector<uint8_t>(3000, 0x42), {7, 7, 7}, {9}};
    TBuiltRun probe = BuildRun(run);  // the frames file does not depend on the sections
    run.FileSections = {{"LVideoReference", Bytes(reference)}};
    if (withFingerprint) run.FileSections.push_back({"LVideoFirst2k", First2k(probe.Frames)});
    TBuiltRun built = BuildRun(run);
    EXPECT_EQ(built.Frames, probe.Frames);
    return built;
  }
  fs::path Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    WriteBytes(p, bytes);
    return p;
  }
  TScriptedVideoUi Ui;
};

TEST_F(FVideoFramesFileTest, StoredPathIsUsedWhenTheFileIsThere) {
  const fs::path frames = Dir / "store" / "run.LVideo";
  const TBuiltRun built = Build(frames.string());
  Put(frames, built.Frames);
  const fs::path desc = Put(Dir / "desc" / "run.FVideo", built.Description);
  TFVideoFile f(desc, false, &Ui);
  EXPECT_EQ(f.FramesFileName(), frames.string());
  EXPECT_EQ(f.Stream(0).ReadFrameBlock(1), (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(f.Stream(0).ReadFrameBlock(0).size(), 3000u);
  EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(FVideoFramesFileTest, MovedFramesFileIsFoundBesideTheDescriptionWithoutAsking) {
  struct TCase {
    const char* Name;
    std::string Stored;
  } cases[] = {
      {"moved Linux path", (Dir / "gone" / "run.LVideo").string()},
      {"Windows path", "D:\\Survey\\2009\\run.LVideo"},
      {"Windows path with Cyrillic (Windows-1251)", Utf8ToCp1251("C:\\Съёмка\\run.LVideo")},
      {"network path", "\\\\server\\share\\run.LVideo"},
  };
  for (const auto& c : cases) {
    fs::remove_all(Dir / "desc");
    const TBuiltRun built = Build(c.Stored);
    Put(Dir / "desc" / "run.LVideo", built.Frames);
    const fs::path desc = Put(Dir / "desc" / "run.FVideo", built.Description);
    TFVideoFile f(desc, true, &Ui);
    EXPECT_EQ(f.FramesFileName(), (Dir / "desc" / "run.LVideo").string()) << c.Name;
    EXPECT_EQ(f.Stream(0).ReadFrameBlock(2), (std::vector<uint8_t>{9})) << c.Name;
    EXPECT_TRUE(Ui.Questions.empty()) << c.Name;
    EXPECT_EQ(ReadBytes(desc), built.Description) << c.Name << ": finding the file writes nothing";
  }
}

TEST_F(FVideoFramesFileTest, LostFramesFileIsAskedForAndItsNewPathKept) {
  const TBuiltRun built = Build("D:\\Survey\\run.LVideo");
  const fs::path desc = Put(Dir / "desc" / "run.FVideo", built.Description);
  const fs::path picked = Put(Dir / "elsewhere" / "renamed.LVideo", built.Frames);
  Ui.Answer = picked.string();
  {
    TFVideoFile f(desc, true, &Ui);
    EXPECT_EQ(f.FramesFileName(), picked.string());
    EXPECT_EQ(f.Stream(0).ReadFrameBlock(1), (std::vector<uint8_t>{7, 7, 7}));
  }
  ASSERT_EQ(Ui.Questions.size(), 1u);
  const TLVideoQuestion& q = Ui.Questions[0];
  EXPECT_EQ(q.Title, "Потеряна ссылка на файл LVideo");
  EXPECT_EQ(q.Filter, "*.LVideo|*.LVideo");
  EXPECT_EQ(q.DefaultExt, ".LVideo");
  EXPECT_EQ(q.FileName, "run.LVideo");
  EXPECT_EQ(q.InitialDir, (Dir / "desc").string());  // the stored folder is not a folder here

  // The new reference is in the file: opening again asks nothing.
  TScriptedVideoUi silent;
  TFVideoFile again(desc, false, &silent);
  EXPECT_EQ(again.FramesFileName(), picked.string());
  EXPECT_TRUE(silent.Questions.empty());
  const auto* ref = again.Sections().Data("LVideoReference");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(std::string(ref->begin(), ref->end()), picked.string());
  // Everything before the old section list is as it was, but the header's section fields.
  const std::vector<uint8_t> now = ReadBytes(desc);
  ASSERT_GE(now.size(), built.Description.size());
  EXPECT_TRUE(std::equal(built.Description.begin() + 48,
                         built.Description.begin() + static_cast<std::ptrdiff_t>(built.FileSectionsPos),
                         now.begin() + 48));
}

TEST_F(FVideoFramesFileTest, ReadOnlyFileAsksButWritesNothing) {
  const TBuiltRun built = Build((Dir / "gone" / "run.LVideo").string());
  const fs::path desc = Put(Dir / "desc" / "run.FVideo", built.Description);
  Ui.Answer = Put(Dir / "other" / "x.LVideo", built.Frames).string();
  TFVideoFile f(desc, false, &Ui);
  EXPECT_EQ(f.Stream(0).ReadFrameBlock(2), (std::vector<uint8_t>{9}));
  EXPECT_EQ(ReadBytes(desc), built.Description);
}

TEST_F(FVideoFramesFileTest, CancelledQuestionGivesNotFound) {
  const std::string stored = (Dir / "gone" / "run.LVideo").string();
  const TBuiltRun built = Build(stored);
  const fs::path desc = Put(Dir / "desc" / "run.FVideo", built.Description);
  EXPECT_EQ(ErrorOf([&] { TFVideoFile f(desc, true, &Ui); }), std::string(fvideotexts::LVideoNotFound) + stored);
  EXPECT_EQ(ErrorOf([&] { TFVideoFile f(desc, true, nullptr); }), std::string(fvideotexts::LVideoNotFound) + stored);
  EXPECT_EQ(Ui.Questions.size(), 1u);
  EXPECT_EQ(Ui.Questions[0].InitialDir, (Dir / "desc").string());
  EXPECT_EQ(ReadBytes(desc), built.Description);
}

TEST_F(FVideoFramesFileTest, FingerprintMismatchIsRefusedAndTheDescriptionIsUntouched) {
  const fs::path frames = Dir / "desc" / "run.LVideo";
  const TBuiltRun built = Build(frames.string());
  std::vector<uint8_t> other = built.Frames;
  other[2047] ^= 1;  // the last byte of the fingerprint
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Frames;
    bool Fingerprint;
  } cases[] = {
      {"one byte differs", other, true},
      {"shorter file", std::vector<uint8_t>(built.Frames.begin(), built.Frames.begin() + 100), true},
      {"no fingerprint section", built.Frames, false},
  };
  for (const auto& c : cases) {
    const TBuiltRun b = Build(frames.string(), c.Fingerprint);
    Put(frames, c.Frames);
    const fs::path desc = Put(Dir / "desc" / "run.FVideo", b.Description);
    EXPECT_EQ(ErrorOf([&] { TFVideoFile f(desc, true, &Ui); }), fvideotexts::WrongLVideo) << c.Name;
    EXPECT_EQ(ReadBytes(desc), b.Description) << c.Name;
  }
  EXPECT_TRUE(Ui.Questions.empty());

  // A picked file that is the wrong one is refused too, and its path is not stored.
  const TBuiltRun b = Build((Dir / "gone" / "run.LVideo").string());
  fs::remove(frames);
  const fs::path desc = Put(Dir / "desc" / "run.FVideo", b.Description);
  Ui.Answer = Put(Dir / "wrong.LVideo", other).string();
  EXPECT_EQ(ErrorOf([&] { TFVideoFile f(desc, true, &Ui); }), fvideotexts::WrongLVideo);
  EXPECT_EQ(ReadBytes(desc), b.Description);
}

TEST_F(FVideoFramesFileTest, ARightFileFurtherDownTheSearchWinsOverAWrongOne) {
  const fs::path stored = Dir / "store" / "run.LVideo";
  const TBuiltRun built = Build(stored.string());
  std::vector<uint8_t> wrong = built.Frames;
  wrong[0] ^= 0xFF;
  Put(stored, wrong);  // a newer run now lies at the stored path
  Put(Dir / "desc" / "run.LVideo", built.Frames);
  const fs::path desc = Put(Dir / "desc" / "run.FVideo", built.Description);
  TFVideoFile f(desc, false, &Ui);
  EXPECT_EQ(f.FramesFileName(), (Dir / "desc" / "run.LVideo").string());
}

TEST(FVideoStoredPath, WindowsAndLinuxPaths) {
  struct TCase {
    std::string Stored;
    std::string Path, FileName, Folder;
    bool Foreign;
  } cases[] = {
      {"D:\\Survey\\run.LVideo", "D:/Survey/run.LVideo", "run.LVideo", "D:/Survey", true},
      {Utf8ToCp1251("c:\\Съёмка\\проезд 1.LVideo"), "c:/Съёмка/проезд 1.LVideo", "проезд 1.LVideo", "c:/Съёмка", true},
      {"\\\\srv\\share\\a.LVideo", "//srv/share/a.LVideo", "a.LVideo", "//srv/share", true},
      {"/home/u/Съёмка/a.LVideo", "/home/u/Съёмка/a.LVideo", "a.LVideo", "/home/u/Съёмка", false},  // UTF-8 as stored
      {"/a.LVideo", "/a.LVideo", "a.LVideo", "/", false},
      {"a.LVideo", "a.LVideo", "a.LVideo", "", false},
  };
  for (const auto& c : cases) {
    const TStoredPath p = ParseStoredPath(c.Stored);
    EXPECT_EQ(p.Path, c.Path) << c.Path;
    EXPECT_EQ(p.FileName, c.FileName) << c.Path;
    EXPECT_EQ(p.Folder, c.Folder) << c.Path;
    EXPECT_EQ(p.Foreign, c.Foreign) << c.Path;
  }
  // Windows-1251 where it holds the path, UTF-8 where it cannot; both read back.
  for (std::string path : {"/home/u/Съёмка/a.LVideo", "/home/u/測量/a.LVideo", "/plain/a.LVideo"})
    EXPECT_EQ(ParseStoredPath(EncodeStoredPath(path)).Path, path);
  EXPECT_EQ(EncodeStoredPath("/Съёмка"), Utf8ToCp1251("/Съёмка"));
}

// ---- one file's indexes at a time ----

TEST(FVideoLoading, LoadingOneFileUnloadsTheOthers) {
  auto a = OpenMemory(BuildRun(TwoStreamRun()).Description);
  auto b = OpenMemory(BuildRun(TwoStreamRun()).Description);
  const auto& open = TFVideoFile::OpenFiles();
  EXPECT_NE(std::find(open.begin(), open.end(), a.get()), open.end());
  EXPECT_NE(std::find(open.begin(), open.end(), b.get()), open.end());
  EXPECT_EQ(a->Stream(0).FrameCount(), 3);
  EXPECT_TRUE(a->IndexesLoaded());
  EXPECT_EQ(b->Stream(1).GetRawTelemetry(0).Time, 150);
  EXPECT_TRUE(b->IndexesLoaded());
  EXPECT_FALSE(a->IndexesLoaded());
  EXPECT_EQ(a->Stream(0).GetRawTelemetry(2).Time, 300);  // loads again
  EXPECT_FALSE(b->IndexesLoaded());
  TFVideoFile* gone = b.get();
  b.reset();
  EXPECT_EQ(std::find(open.begin(), open.end(), gone), open.end());
}

// ---- writing back ----

TEST(FVideoFlush, UnchangedFileStaysByteIdentical) {
  const std::vector<uint8_t> bytes = BuildRun(TwoStreamRun()).Description;
  TMemoryStorage* storage = nullptr;
  auto f = OpenMemory(bytes, true, &storage);
  f->Stream(0).GetTelemetry(1);
  f->Flush();
  EXPECT_EQ(storage->Data(), bytes);
}

TEST(FVideoFlush, ReadOnlyFileIsNeverWritten) {
  const std::vector<uint8_t> bytes = BuildRun(TwoStreamRun()).Description;
  TMemoryStorage* storage = nullptr;
  auto f = OpenMemory(bytes, false, &storage);
  f->SetPlatform({1, 2, 3, 4, 5, 6});
  f->Stream(0).SetCamParams({1, 2, 3, 4, 5, 6, 7});
  f->GetTrajectory();
  f->Flush();
  EXPECT_EQ(storage->Data(), bytes);
}

TEST(FVideoFlush, GrowingSectionsAreAppendedWithoutDamagingWhatFollows) {
  TRun run = TwoStreamRun();
  run.SectionsFirst = true;  // the run's sections lie before the indexes and telemetry
  const TBuiltRun built = BuildRun(run);
  TMemoryStorage* storage = nullptr;
  auto f = OpenMemory(built.Description, true, &storage);
  const TPlatformParams platform{1.5, 2.5, 3.5, 0.25, 0.125, -0.5};
  f->SetPlatform(platform);
  f->Sections().Set("ConvParams", std::vector<uint8_t>(64, 0x77));
  f->Stream(1).SetCamParams({1, 2, 3, 0.5, 0.25, 0.125, 1.0});
  f->Flush();
  const std::vector<uint8_t> after = storage->Data();
  ASSERT_GT(after.size(), built.Description.size());
  // Only the header's section fields and stream 1's record changed; everything else is as it was.
  for (size_t i = 0; i < built.Description.size(); ++i) {
    const bool headerSections = i >= 36 && i < 48;
    const bool stream1Sections = i >= 148 + 88 && i < 148 + 100;
    if (!headerSections && !stream1Sections) {
      ASSERT_EQ(after[i], built.Description[i]) << "byte " << i;
    }
  }

  f.reset();
  auto back = OpenMemory(after, false);
  EXPECT_EQ(back->GetPlatform(), platform);
  EXPECT_EQ(back->Sections().Size("ConvParams"), 64);
  EXPECT_EQ(back->Sections().Size("ConvXYZ"), 24);
  EXPECT_EQ(back->Stream(1).GetCamParams(), (TCamParams{1, 2, 3, 0.5, 0.25, 0.125, 1.0}));
  EXPECT_EQ(back->Stream(0).GetCamParams(), TCamParams{});
  EXPECT_EQ(back->Stream(0).GetRawTelemetry(2), (TTelemetryRec{300, 2.5, 1002.0, 6000001.0, 151.0, 0.35, 0.03, 0.0}));
  EXPECT_EQ(back->Stream(0).ReadFrameBlock(1), (std::vector<uint8_t>{4, 5, 6, 7, 8}));
  EXPECT_EQ(back->Stream(0).Record().Reserved, (std::array<uint8_t, 8>{9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST(FVideoFlush, ASectionListThatStillFitsIsRewrittenInPlace) {
  const TBuiltRun built = BuildRun(TwoStreamRun());  // sections at the end
  TMemoryStorage* storage = nullptr;
  auto f = OpenMemory(built.Description, true, &storage);
  ASSERT_TRUE(f->Sections().Remove("ConvXYZ"));
  f->SetPlatform({9, 8, 7, 6, 5, 4});
  f->Flush();
  EXPECT_EQ(storage->Data().size(), built.Description.size());
  EXPECT_EQ(f->Header().SectionsPos, built.FileSectionsPos);
  auto back = OpenMemory(storage->Data());
  EXPECT_EQ(back->GetPlatform(), (TPlatformParams{9, 8, 7, 6, 5, 4}));
  EXPECT_FALSE(back->Sections().Has("ConvXYZ"));
}

// A damaged file whose section list claims the bytes of the indexes and telemetry after it: rewriting the
// list "in place" would destroy them, so it goes to the end.
TEST(FVideoFlush, ASectionSlotOverlappingOtherDataIsNotWrittenOver) {
  TRun run = TwoStreamRun();
  run.SectionsFirst = true;
  run.Streams[0].Sections.clear();
  TBuiltRun built = BuildRun(run);
  const int32_t claimed = static_cast<int32_t>(built.Description.size() - built.FileSectionsPos);
  std::memcpy(built.Description.data() + 44, &claimed, 4);
  TMemoryStorage* storage = nullptr;
  auto f = OpenMemory(built.Description, true, &storage);
  ASSERT_TRUE(f->Sections().Remove("ConvXYZ"));
  f->Sections().Set("Longer", std::vector<uint8_t>(60, 5));  // longer than the real list, within the claim
  f->Flush();
  auto back = OpenMemory(storage->Data());
  EXPECT_EQ(back->Sections().Size("Longer"), 60);
  for (int st = 0; st < 2; ++st) {
    for (size_t i = 0; i < run.Streams[st].Frames.size(); ++i)
      EXPECT_EQ(back->Stream(st).ReadFrameBlock(static_cast<int>(i)), run.Streams[st].Frames[i]) << st << " " << i;
    EXPECT_EQ(back->Stream(st).GetRawTelemetry(0).Time, run.Streams[st].Telemetry[0].Time);
  }
  EXPECT_FALSE(back->Sections().Has("ConvXYZ"));
}

// Records every write; the header must come last, after the data it points to.
class TRecordingStorage : public TMemoryStorage {
 public:
  using TMemoryStorage::TMemoryStorage;
  void WriteAt(uint64_t pos, const void* data, size_t n) override {
    Writes.push_back({pos, n});
    TMemoryStorage::WriteAt(pos, data, n);
  }
  std::vector<std::pair<uint64_t, size_t>> Writes;
};

TEST(FVideoFlush, HeaderIsWrittenLast) {
  auto s = std::make_unique<TRecordingStorage>(BuildRun(TwoStreamRun()).Description, true);
  TRecordingStorage* rec = s.get();
  TFVideoFile f(std::move(s), "run.FVideo", true);
  f.Sections().Set("Grown", std::vector<uint8_t>(500, 1));
  f.Stream(0).Sections().Set("TextureGrid", std::vector<uint8_t>(300, 2));
  f.Flush();
  ASSERT_GE(rec->Writes.size(), 3u);
  EXPECT_EQ(rec->Writes.back(), (std::pair<uint64_t, size_t>{0, 48}));
  for (size_t i = 0; i + 1 < rec->Writes.size(); ++i) EXPECT_NE(rec->Writes[i].first, 0u);
}

}  // namespace
}  // namespace ulitsa
