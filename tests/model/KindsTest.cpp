// The kind table against the formats that store kinds (the idents of street files, the text form of tag
// sets) and against the rules the readers and editors rely on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "model/AbstractItem.h"
#include "model/Kinds.h"
#include "model/TagSet.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"

using namespace ulitsa;
using ulitsa::testing::ErrorOf;
using ulitsa::testing::TBytes;

TEST(KindTable, IdentsAreTheFileFormatsAndEachReadsBackAsItsTag) {
  std::set<std::string> idents, classes;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TKindTraits& k = kKindTraits[static_cast<size_t>(tag)];
    SCOPED_TRACE(k.ClassName);
    EXPECT_EQ(TagOf(k.Kind), tag);
    EXPECT_EQ(KindOf(tag), k.Kind);
    ASSERT_EQ(std::strlen(k.Ident), 8u);
    for (const char* c = k.Ident; *c; ++c) EXPECT_TRUE(std::isupper(*c) || *c == '_' || *c == ' ') << k.Ident;
    EXPECT_NE(k.Ident[0], ' ') << "blank padding goes at the end";
    EXPECT_TRUE(idents.insert(k.Ident).second) << k.Ident;
    EXPECT_TRUE(classes.insert(k.ClassName).second) << k.ClassName;
    // The words of the file that stand where a kind ident may: an item record, a nil slot of a set.
    EXPECT_STRNE(k.Ident, "ITEM    ");
    EXPECT_STRNE(k.Ident, "EMPTYCLS");

    EXPECT_EQ(TagByIdent(k.Ident), tag);
    EXPECT_EQ(FindTagByIdent(k.Ident), tag);
    TBytes record;
    record.Ident("ITEM    ").Ident(k.Ident).I32(1);
    TReadStream s(record.Data.data(), record.Data.size(), "test.pdr");
    EXPECT_EQ(TagFromStream(s), tag);
    EXPECT_EQ(s.Position(), 0u);

    // The registry hands out the row it was filled from.
    const TKindInfo& info = KindByTag(tag);
    EXPECT_EQ(info.Tag, tag);
    EXPECT_EQ(info.Kind, k.Kind);
    EXPECT_STREQ(info.Ident, k.Ident);
    EXPECT_STREQ(info.Name, k.Name);
    EXPECT_EQ(info.MinPointCount, k.MinPointCount);
    EXPECT_EQ(info.MaxPointCount, k.MaxPointCount);
    EXPECT_EQ(info.Closed, k.Closed);
    EXPECT_EQ(info.PointLike, k.PointLike);
  }
  EXPECT_EQ(ErrorOf([] { KindOf(kKindCount); }), "KindOf: invalid tag 36");
  EXPECT_EQ(ErrorOf([] { KindOf(-1); }), "KindOf: invalid tag -1");
}

// The text form of a tag set (the "VisibleLayers" setting) finds a kind by its name followed by ";", so a
// name that ended another name would select both.
TEST(KindTable, NamesSelectOnlyTheirOwnKindInTheTextForm) {
  for (const TKindTraits& k : kKindTraits) {
    SCOPED_TRACE(k.ClassName);
    EXPECT_EQ(TextToTagSet(TagSetToText(TTagSet::Of({k.Kind}))), TTagSet::Of({k.Kind}));
  }
}

TEST(KindTable, TraitsAgreeWithWhatTheReadersAndEditorsDo) {
  for (const TKindTraits& k : kKindTraits) {
    SCOPED_TRACE(k.ClassName);
    // Polygons: a contour of fewer than 3 points is discarded on reading; they are what "areas" selects.
    if (k.Closed) {
      EXPECT_GE(k.MinPointCount, 3);
      EXPECT_FALSE(k.PointLike);
    }
    EXPECT_EQ(k.Closed, k.Shape == TKindShape::Area);
    // A path of edges needs two points.
    if (!k.PointLike) {
      EXPECT_GE(k.MinPointCount, 2);
    }
    // Reversing the order of control points means nothing.
    if (k.Directed) {
      EXPECT_FALSE(k.PointLike);
    }
    EXPECT_GE(k.MinPointCount, 1);
    EXPECT_LE(k.MinPointCount, k.MaxPointCount);
    EXPECT_GE(k.Group, 0);
    EXPECT_LT(k.Group, 7);  // the menus' sections
  }
}
