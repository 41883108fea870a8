// ulitsa-cli bar-demo and profile: a measuring-bar session made, imported into a street as design lines,
// and the design line table of the result.
#include <gtest/gtest.h>

#include "cli/CliSupport.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"
#include "profile/BarFile.h"

using namespace ulitsa;
using namespace ulitsa::clitest;

TEST_F(CliTest, BarDemoFileImportsIntoAStreetAsAChainOfDesignLines) {
  ASSERT_EQ(Run("demo street.pdr --points 200").Status, 0);
  TRun made = Run("bar-demo bar.profile --profiles 4");
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(ReadBytes(Dir / "bar.profile"), MakeBarFile(BarSession(4))) << "the generator's session";

  TRun r = Run("profile street.pdr bar.profile out.pdr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "bar.profile: 4 profiles, 4 design lines\n");
  TStreetStructure before, after;
  {
    TReadStream in = TReadStream::FromFile(Dir / "street.pdr");
    before.LoadFromStream(in);
    TReadStream out = TReadStream::FromFile(Dir / "out.pdr");
    after.LoadFromStream(out);
  }
  const TItemList& lines = after.ItemList(TDesignLineItem::kTag);
  ASSERT_EQ(lines.Count(), before.ItemList(TDesignLineItem::kTag).Count() + 4);
  const int n = lines.Count();
  for (int i = n - 3; i < n; ++i)
    EXPECT_EQ(lines.Items(i)->Points.Record(0),
              lines.Items(i - 1)->Points.Record(lines.Items(i - 1)->Points.Count() - 1))
        << "line " << i << " starts where the one before ends";
  EXPECT_EQ(after.ItemCount(), before.ItemCount() + 4);

  TRun report = Run("report out.pdr dsgnline lines.txt");
  ASSERT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(report.Out.find("Таблица оформительских линий"), std::string::npos);
}

TEST_F(CliTest, ProfileOfABrokenFileFailsAndWritesNothing) {
  ASSERT_EQ(Run("demo street.pdr --points 50").Status, 0);
  WriteBytes(Dir / "cut.profile", {5, 0, 0, 0, 1, 2});
  TRun r = Run("profile street.pdr cut.profile out.pdr");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("cut.profile"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(Dir / "out.pdr"));
  EXPECT_EQ(Run("profile street.pdr").Status, 2);
  EXPECT_EQ(Run("bar-demo x.profile --profiles 0").Status, 2);
}
