// ulitsa-cli summary and check: the sums and the check tables of a street file, as the windows save them.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "cli/CliSupport.h"
#include "items/AreaItems.h"
#include "items/CalcAreaItem.h"
#include "items/ZnakItem.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::clitest;
using ulitsa::testing::MakeCurb;
using ulitsa::testing::MakeItem;

namespace {

std::vector<std::string> Lines(const std::string& cp1251) {
  std::vector<std::string> out;
  const std::string text = Cp1251ToUtf8(cp1251);
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return out;
}

// A roadway 20 x 10 m, a calculation area over its half with a sign of two plates, and a curb joined to
// nothing.
void WriteStreet(const fs::path& p) {
  TStreetStructure s(nullptr, [] {
    return ReadLnRazmetFile(fs::path(ULITSA_SOURCE_DIR) / "data/DataFiles/Разметка/Default.LnRazmet");
  });
  MakeItem(s, TRoadWayItem::kTag, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
  MakeItem(s, TCalcAreaItem::kTag, {{10, -5, 0}, {30, -5, 0}, {30, 15, 0}, {10, 15, 0}});
  MakeCurb(s, {{0, 30, 0}, {10, 30, 0}});
  auto* sign = static_cast<TZnakItem*>(MakeItem(s, TZnakItem::kTag, {{15, 5, 0}, {15, 6, 0}, {16, 6, 0}}));
  for (const char* number : {"5.19.2", "5.19.1"}) {
    sign->Plates.push_back(std::make_unique<TEmfSubItem>());
    sign->Plates.back()->NumberText = number;
    sign->Plates.back()->Status = "Новый";
  }
  WriteFileAtomic(p, s.SaveToBytes());
}

}  // namespace

TEST_F(CliTest, SummaryWritesTheAreasSumsAndTheStreetSummary) {
  WriteStreet(Dir / "street.pdr");
  TRun r = Run("summary street.pdr sums.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "sums.txt: 1 calculation areas\n");
  const std::vector<std::string> lines = Lines(ReadText(Dir / "sums.txt"));
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("Площадь области: 400.0 кв. м."));
  EXPECT_TRUE(has("Площадь проезжей части    100.0 кв. м."));
  EXPECT_TRUE(has("Итого площадь             100.0 кв. м."));
  EXPECT_TRUE(has("ГОСТ#Кол-во, шт#Длина, м#Площадь, кв.м.#Материал#Описание#"));
  EXPECT_TRUE(has("     Не назначена   200.0")) << "the street summary of the whole roadway";
  // The sign page after the marking page: the numbers in text order, then the status.
  const auto signs = std::find(lines.begin(), lines.end(), "ГОСТ#Описание#Количество#");
  ASSERT_NE(signs, lines.end());
  ASSERT_GE(lines.end() - signs, 5);
  EXPECT_EQ(signs[1].substr(0, 7), "5.19.1#");
  EXPECT_EQ(signs[1].substr(signs[1].size() - 3), "#1#");
  EXPECT_EQ(signs[2].substr(0, 7), "5.19.2#");
  EXPECT_EQ(signs[3], "###");
  EXPECT_EQ(signs[4], "итого#Новый#2#");
}

TEST_F(CliTest, CheckWritesOneTableAndListsTheChecks) {
  WriteStreet(Dir / "street.pdr");
  TRun r = Run("check street.pdr curb-unjoined found.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "found.txt: Проверка присоединения борта, 1 rows\n");
  EXPECT_EQ(Lines(ReadText(Dir / "found.txt")), (std::vector<std::string>{"Ошибки", "Неприсоединенное ребро борта"}));

  TRun list = Run("check street.pdr --list");
  ASSERT_EQ(list.Status, 0) << list.Err;
  EXPECT_EQ(list.Out,
            "connections: Нетипичные присоединения точек\n"
            "near-contour: Неприсоединенные точки близко к контуру\n"
            "curb-split: Борт, требующий разбивки\n"
            "curb-unjoined: Проверка присоединения борта\n"
            "duplicates: Проверка дубликатов линий\n");
  EXPECT_EQ(Run("check street.pdr nothing found.txt").Status, 2);
}
