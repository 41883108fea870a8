// The three style libraries as the street file holds them, built by hand, with and without pictures; the
// single style records of the style files; the bitmaps the styles are made with.
#include <gtest/gtest.h>

#include <fstream>

#include "model/DesignStyles.h"
#include "model/StreetStructure.h"
#include "render/Texture.h"
#include "session/DesignLibrary.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"

using namespace ulitsa;
using ulitsa::testing::TBytes;

namespace {

// Red sits only in the top-left corner, so a flipped row order or swapped colour channels shows up
// when the picture is read back. The width of 3 makes rows of 9 bytes, which need padding.
TBitmapImage Picture() {
  return MakeBitmapImage(
      3, 2, [](int x, int y, const void*) -> uint32_t { return x == 0 && y == 0 ? 0xFF0000u : 0x00FF00u; });
}

template <class TList>
std::vector<uint8_t> Save(const TList& l) {
  TWriteStream w;
  l.SaveToStream(w);
  return w.TakeBytes();
}

// The stream must be used up exactly, so a reader that stops early or leaves a field behind fails
// here. The check is not fatal: the list is returned either way, and the caller's own checks still
// run.
template <class TList>
TList Load(const std::vector<uint8_t>& bytes) {
  TList l;
  TReadStream r(bytes.data(), bytes.size(), "street.pdr");
  l.LoadFromStream(r);
  EXPECT_EQ(r.Remaining(), 0u) << "the block was read to its end";
  return l;
}

}  // namespace

TEST(DesignStyles, BitmapImageIsA24BitFileThatReadsBack) {
  const TBitmapImage pic = Picture();
  ASSERT_EQ(pic.size(), 54u + 2 * 12) << "rows of 9 bytes padded to 12";
  EXPECT_EQ(pic[0], 'B');
  // Compares only the low byte of the size field that follows the two signature letters. That is
  // enough while the file stays below 256 bytes: 54 + 2 * 12 = 78.
  EXPECT_EQ(pic[2], pic.size());
  const TRgbaImage img = ReadBmp(pic.data(), pic.size(), "test");
  ASSERT_EQ(img.Width, 3);
  ASSERT_EQ(img.Height, 2);
  // The callback gave 0xFF0000 without alpha, and the reader returns the pixel as opaque.
  EXPECT_EQ(img.Argb(0, 0), 0xFFFF0000u) << "top-left red";
  EXPECT_EQ(img.Argb(2, 1), 0xFF00FF00u);
  const TBitmapImage fresh = NewStylePicture();
  const TRgbaImage n = ReadBmp(fresh.data(), fresh.size(), "new");
  EXPECT_EQ(n.Width, 16);
  EXPECT_EQ(n.Height, 16);
}

TEST(DesignStyles, BlockLibraryBytesWithAndWithoutPicture) {
  TDsnBlockDefList l;
  l.Styles.push_back({"Дерево", Picture(), 3, 4.5f, 1, 2});
  // The empty picture is the case that matters: its record has no BLOCKBMP field at all, while the
  // sizes and the anchor are written even when they are zero.
  l.Styles.push_back({"Пусто", {}, 0, 0, 0, 0});
  TBytes b;
  b.Ident("BLOCKLST").Ident("ITEMSCNT").I32(2);
  b.Ident("BLOCKDEF").Str("Дерево").Ident("BLOCKBMP").Raw(Picture().data(), Picture().size());
  b.Ident("BLOCKWID").F32(3).Ident("BLOCKHEI").F32(4.5f).Ident("BLOCKANC").I32(1).I32(2);
  b.Ident("BLOCKDEF").Str("Пусто").Ident("BLOCKWID").F32(0).Ident("BLOCKHEI").F32(0).Ident("BLOCKANC").I32(0).I32(0);
  ASSERT_EQ(Save(l), b.Data);
  // The hand-built bytes serve both directions, so an error made alike in the writer and the
  // reader cannot cancel itself out.
  const auto back = Load<TDsnBlockDefList>(b.Data);
  ASSERT_EQ(back.Styles.size(), 2u);
  EXPECT_EQ(back.Styles[0].Picture, Picture());
  EXPECT_EQ(back.Styles[0].AnchorY, 2);
  EXPECT_TRUE(back.Styles[1].Picture.empty());
  EXPECT_EQ(Save(back), b.Data);
}

TEST(DesignStyles, LineAndFillLibraryBytesWithAndWithoutPicture) {
  TDsnLineDefList lines;
  // The negative displacement checks that the sign survives. The picture is the last field of a
  // line record, so in the second style the record simply ends after DEFDISP.
  lines.Styles.push_back({"Изгородь", 2, 0.8f, -0.1f, Picture()});
  lines.Styles.push_back({"Голая", 1, 0.2f, 0, {}});
  TBytes lb;
  lb.Ident("DSNLNLST").Ident("ITEMSCNT").I32(2);
  lb.Ident("DSNLNDEF").Ident("DEFNAME ").Str("Изгородь").Ident("DEFPERID").F32(2).Ident("DEFWIDTH").F32(0.8f);
  lb.Ident("DEFDISP ").F32(-0.1f).Ident("DEFBMP  ").Raw(Picture().data(), Picture().size());
  lb.Ident("DSNLNDEF").Ident("DEFNAME ").Str("Голая").Ident("DEFPERID").F32(1).Ident("DEFWIDTH").F32(0.2f);
  lb.Ident("DEFDISP ").F32(0);
  ASSERT_EQ(Save(lines), lb.Data);
  EXPECT_EQ(Save(Load<TDsnLineDefList>(lb.Data)), lb.Data);

  TDsnFigDefList figs;
  figs.Styles.push_back({"Плитка", 2, 1, Picture()});
  figs.Styles.push_back({"Голая", 1, 1, {}});
  TBytes fb;
  fb.Ident("DSNFGLST").Ident("ITEMSCNT").I32(2);
  fb.Ident("DSNFGDEF").Ident("DEFNAME ").Str("Плитка").Ident("DEFPERDX").F32(2).Ident("DEFPERDY").F32(1);
  fb.Ident("DEFBMP  ").Raw(Picture().data(), Picture().size());
  fb.Ident("DSNFGDEF").Ident("DEFNAME ").Str("Голая").Ident("DEFPERDX").F32(1).Ident("DEFPERDY").F32(1);
  ASSERT_EQ(Save(figs), fb.Data);
  EXPECT_EQ(Save(Load<TDsnFigDefList>(fb.Data)), fb.Data);
}

TEST(DesignStyles, MissingFieldsKeepTheRecordDefaultsAndAMissingListIdentChangesNothing) {
  TBytes b;
  // Only the width is stored. The name and the period must come from a fresh record: an empty name
  // and a period of 1.
  b.Ident("DSNLNLST").Ident("ITEMSCNT").I32(1).Ident("DSNLNDEF").Ident("DEFWIDTH").F32(0.5f);
  const auto l = Load<TDsnLineDefList>(b.Data);
  ASSERT_EQ(l.Styles.size(), 1u);
  EXPECT_EQ(l.Styles[0].Name, "");
  EXPECT_EQ(l.Styles[0].Period, 1);
  EXPECT_EQ(l.Styles[0].Width, 0.5f);

  TDsnBlockDefList blocks;
  // One style is put in beforehand, so a reader that clears the library before it looks at the
  // ident would be noticed.
  blocks.Styles.push_back(NewBlockStyle());
  TBytes other;
  // This ident opens a fill library. The block reader must leave it unread, at position 0.
  other.Ident("DSNFGLST");
  TReadStream r(other.Data.data(), other.Data.size(), "x");
  blocks.LoadFromStream(r);
  EXPECT_EQ(blocks.Styles.size(), 1u);
  EXPECT_EQ(r.Position(), 0u);

  TBytes cut;
  // After the "BM" signature the size field says 255, but the stream ends with these 6 bytes. The
  // explicit length is needed because the literal contains zero bytes.
  cut.Ident("BLOCKLST").Ident("ITEMSCNT").I32(1).Ident("BLOCKDEF").Str("x").Ident("BLOCKBMP").Raw("BM\xff\0\0\0", 6);
  TReadStream rc(cut.Data.data(), cut.Data.size(), "cut.pdr");
  EXPECT_NE(ulitsa::testing::ErrorOf([&] { blocks.LoadFromStream(rc); }), "") << "a picture longer than the file";
  // The cut record was already named "x" when the error came, so the old name shows that the
  // half-read list never replaced the library.
  EXPECT_EQ(blocks.Styles.at(0).Name, "Новый блок") << "a failed read leaves the library";
}

TEST(DesignStyles, StyleFileHoldsOneRecordAndNewStylesHaveTheDialogDefaults) {
  TDsnBlockDef d = NewBlockStyle();
  EXPECT_EQ(d.Name, "Новый блок");
  EXPECT_EQ(d.Width, 1);
  EXPECT_EQ(d.Height, 1);
  TWriteStream w;
  SaveBlockStyle(w, d);
  const auto bytes = w.TakeBytes();
  TReadStream r(bytes.data(), bytes.size(), "a.PdrBlock");
  const TDsnBlockDef back = LoadBlockStyle(r);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(back.Picture, d.Picture);
  EXPECT_EQ(NewLineStyle().Name, "Новый стиль");
  EXPECT_EQ(NewLineStyle().Width, 0.2f);
  EXPECT_EQ(NewFigStyle().PeriodY, 1);
  // The third style repeats the first one's name with another period, so the search has two
  // candidates for "a" and must return index 0.
  const std::vector<TDsnLineDef> styles{{"a", 1, 1, 0, {}}, {"A", 1, 1, 0, {}}, {"a", 2, 1, 0, {}}};
  EXPECT_EQ(FindStyle(styles, "a"), 0) << "the first of a name";
  EXPECT_EQ(FindStyle(styles, "A"), 1) << "case matters";
  EXPECT_EQ(FindStyle(styles, "b"), -1);
}

TEST(DesignLibrary, ShippedLibraryFillsTheStreetAndABrokenOneChangesNothing) {
  // Reads the library from the source tree, so the counts and the name below have to follow when
  // that data file is changed.
  const std::string shipped = std::string(ULITSA_SOURCE_DIR) + "/data/DataFiles/Оформление/Default.PdrDesign";
  TStreetStructure s;
  ASSERT_TRUE(LoadDesignLibrary(s, shipped));
  ASSERT_EQ(s.BlockDefs.Styles.size(), 2u);
  EXPECT_EQ(s.BlockDefs.Styles[0].Name, "Дерево");
  EXPECT_FALSE(s.BlockDefs.Styles[0].Picture.empty());
  ASSERT_EQ(s.LineDefs.Styles.size(), 1u);
  ASSERT_EQ(s.FigDefs.Styles.size(), 1u);
  // Filling the street from a library does not count as an edit of the street.
  EXPECT_FALSE(s.Modified);

  const std::string broken = ::testing::TempDir() + "broken.PdrDesign";
  {
    TBytes b;
    // Three styles are announced and only the beginning of one follows, so the failure comes after
    // reading has started.
    b.Ident("BLOCKDEF").Ident("BLOCKLST").Ident("ITEMSCNT").I32(3).Ident("BLOCKDEF").Str("x");
    // The stream is a temporary: it is closed, and its data flushed, at the end of this statement,
    // before the file is loaded.
    std::ofstream(broken, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.Data.data()), static_cast<std::streamsize>(b.Data.size()));
  }
  EXPECT_FALSE(LoadDesignLibrary(s, broken));
  EXPECT_FALSE(LoadDesignLibrary(s, broken + ".missing"));
  // Still the two styles of the shipped library, after both the broken and the missing file.
  EXPECT_EQ(s.BlockDefs.Styles.size(), 2u);
}
