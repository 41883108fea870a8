// The report list: its lines, the clipboard text, the saved bytes, sorting and the item handles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/Error.h"
#include "reports/ReportList.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& raw) { return std::vector<uint8_t>(raw.begin(), raw.end()); }

// The cell of one column in every data row, in row order.
std::vector<std::string> Column(const TReportList& r, size_t c) {
  std::vector<std::string> out;
  for (size_t i = 3; i < r.Text().size(); ++i) out.push_back(r.Cells(i).at(c));
  return out;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ReportList, LinesCountRowsAndKeepCellsApart) {
  TReportList r("Ось#Сторона#Примечание");
  EXPECT_EQ(r.Text(), (std::vector<std::string>{"0", "#", "Ось#Сторона#Примечание"}));
  r.AddRow({"Основная", "", "кол. #5"}, nullptr);
  r.AddRow({"nil", "чет.", "две\r\nстроки\tи таб"}, nullptr);
  ASSERT_EQ(r.RowCount(), 2);
  EXPECT_EQ(r.Text()[0], "2");
  // An empty cell stays between two separators; "#" inside a cell becomes "№", line breaks and TABs blanks.
  EXPECT_EQ(r.Text()[3], "Основная##кол. №5");
  EXPECT_EQ(r.Text()[4], "nil#чет.#две  строки и таб");
  EXPECT_EQ(r.Cells(3), (std::vector<std::string>{"Основная", "", "кол. №5"}));
  EXPECT_EQ(r.Captions(), (std::vector<std::string>{"Ось", "Сторона", "Примечание"}));
}

TEST(ReportList, FromLinesTakesTheSeparatorOfLineOne) {
  TReportList r = TReportList::FromLines({"1", ";", "A;B", "x;y#z"});
  EXPECT_EQ(r.Separator(), ";");
  EXPECT_EQ(r.Cells(3), (std::vector<std::string>{"x", "y#z"}));
  EXPECT_EQ(r.CopyText(), "A\tB\r\nx\ty#z");
  // A separator of more than one byte is one character.
  TReportList wide = TReportList::FromLines({"1", "№", "A№B", "1№2"});
  EXPECT_EQ(wide.Cells(3), (std::vector<std::string>{"1", "2"}));
  EXPECT_THROW(TReportList::FromLines({"0", "#"}), EUlitsaError);
  EXPECT_THROW(TReportList::FromLines({"0", "", "A"}), EUlitsaError);
}

TEST(ReportList, CopyTextIsTabSeparatedLinesFromTheHeaderOn) {
  TReportList r("Ось#Примечание");
  r.AddRow({"Основная", "дом #7"}, nullptr);
  r.AddRow({"nil", ""}, nullptr);
  // A "#" of a note is no column break: it became "№" in the list.
  EXPECT_EQ(r.CopyText(), "Ось\tПримечание\r\nОсновная\tдом №7\r\nnil\t");
  EXPECT_EQ(TReportList("Ось#Примечание").CopyText(), "Ось\tПримечание");
}

TEST(ReportList, SavedBytesAreWindows1251LinesEndingInCrLf) {
  TReportList r("Ось#Длина");
  r.AddRow({"Ось №1", " 12.5"}, nullptr);
  // Header and rows only (no count, no separator line), each line ending with CR LF.
  const std::vector<uint8_t> expected = Bytes(
      "\xCE\xF1\xFC#\xC4\xEB\xE8\xED\xE0\r\n"  // Ось#Длина
      "\xCE\xF1\xFC \xB9\x31# 12.5\r\n");      // Ось №1# 12.5
  EXPECT_EQ(r.SavedBytes(), expected);
  EXPECT_EQ(TReportList("A").SavedBytes(), Bytes("A\r\n"));
}

TEST(ReportList, SaveToFileWritesTheBytesAndReportsAFailure) {
  const fs::path dir = fs::temp_directory_path() / ("ulitsa-report-save-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TReportList r("Ось#Сторона");
  r.AddRow({"Основная", "чет."}, nullptr);
  r.SaveToFile(dir / "t.txt");
  EXPECT_EQ(Bytes(ReadFile(dir / "t.txt")), r.SavedBytes());
  try {
    r.SaveToFile(dir / "missing" / "t.txt");
    ADD_FAILURE() << "a file in a missing folder was written";
  } catch (const EUlitsaError& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

TEST(ReportList, SortingComparesNumbersBeforeTextsAndKeepsTheOrderOfEqualCells) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Cells;  // column 1 of rows 0, 1, ...
    std::vector<std::string> Sorted;
  };
  const std::vector<TCase> cases = {
      {"numbers numerically", {"100.0", " 12.5", "  -3.0", "12.50"}, {"  -3.0", " 12.5", "12.50", "100.0"}},
      {"texts by character codes", {"чет.", "нечет.", "Ось", "ось"}, {"Ось", "нечет.", "ось", "чет."}},
      {"numbers before texts", {"чет.", "7", "", "-1", "nil"}, {"-1", "7", "", "nil", "чет."}},
      {"no value and overflow are texts", {"nan", "inf", "1e400", "2"}, {"2", "1e400", "inf", "nan"}},
  };
  for (const TCase& c : cases) {
    TReportList r("Номер#Ключ");
    for (size_t i = 0; i < c.Cells.size(); ++i) r.AddRow({std::to_string(i), c.Cells[i]}, nullptr);
    r.SortByColumn(1);
    EXPECT_EQ(Column(r, 1), c.Sorted) << c.Name;
  }

  // Equal cells keep their order; a row without the cell counts as an empty text.
  TReportList r("Номер#Ключ");
  r.AddRow({"0", "5"}, nullptr);
  r.AddRow({"1", "a"}, nullptr);
  r.AddRow({"2", "5.0"}, nullptr);
  r.AddRow({"3"}, nullptr);
  r.AddRow({"4", "5"}, nullptr);
  r.AddRow({"5", ""}, nullptr);
  r.SortByColumn(1);
  EXPECT_EQ(Column(r, 0), (std::vector<std::string>{"0", "2", "4", "3", "5", "1"}));
  EXPECT_EQ(r.Text()[0], "6");
  const std::vector<std::string> before = r.Text();
  r.SortByColumn(2);
  r.SortByColumn(-1);
  EXPECT_EQ(r.Text(), before) << "a column out of range changes nothing";
}

TEST(ReportList, RowsKeepTheirItemsThroughSortingAndDropping) {
  TStreetStructure s;
  TAbstractItem* a = &MakeCurb(s, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* b = &MakeCurb(s, {{0, 1, 0}, {1, 1, 0}});
  TReportList r("Ключ");
  r.AddRow({"b"}, b);
  r.AddRow({"без объекта"}, nullptr);
  r.AddRow({"a"}, a);
  r.AddRow({"b2"}, b);
  r.SortByColumn(0);
  ASSERT_EQ(Column(r, 0), (std::vector<std::string>{"a", "b", "b2", "без объекта"}));
  EXPECT_EQ(r.Item(3), a);
  EXPECT_EQ(r.Item(4), b);
  EXPECT_EQ(r.Item(6), nullptr);
  EXPECT_EQ(r.ItemsOfRows(0, 2), (std::vector<TAbstractItem*>{a, b})) << "each item once";
  EXPECT_EQ(r.ItemsOfRows(-5, 100), (std::vector<TAbstractItem*>{a, b}));
  EXPECT_TRUE(r.ItemsOfRows(2, 1).empty());

  r.DropRowsOf({b});
  EXPECT_EQ(Column(r, 0), (std::vector<std::string>{"a", "без объекта"}));
  EXPECT_EQ(r.Text()[0], "2");
  EXPECT_EQ(r.Item(3), a);

  EXPECT_THROW(r.ReorderRows({0}), EUlitsaError);
  EXPECT_THROW(r.ReorderRows({0, 0}), EUlitsaError);
  EXPECT_THROW(r.ReorderRows({0, 2}), EUlitsaError);
  r.ReorderRows({1, 0});
  EXPECT_EQ(r.Item(4), a);
}

TEST(ReportList, WatchedRowsNoticeDeletedItems) {
  auto s = std::make_unique<TStreetStructure>();
  TAbstractItem* a = &MakeCurb(*s, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* b = &MakeCurb(*s, {{0, 1, 0}, {1, 1, 0}});
  TReportList r("Ключ");
  r.AddRow({"a"}, a);
  r.AddRow({"b"}, b);
  r.AddRow({"a again"}, a);
  r.WatchItems();
  const TReportList copy = r;

  s->ItemList(TBortItem::kTag).Delete(a);
  EXPECT_EQ(r.Item(3), nullptr);
  EXPECT_EQ(r.Item(5), nullptr);
  EXPECT_EQ(r.Item(4), b);
  EXPECT_EQ(copy.Item(3), nullptr) << "copies share the handles";
  EXPECT_EQ(r.LiveItems(), (std::vector<TAbstractItem*>{b}));

  // A new item, wherever it is allocated, never brings a row of a deleted one back.
  TAbstractItem* c = &MakeCurb(*s, {{5, 5, 0}, {6, 5, 0}});
  r.AddRow({"c"}, c);
  EXPECT_EQ(r.Item(6), c);
  EXPECT_EQ(r.Item(3), nullptr);
  EXPECT_EQ(r.RowCount(), 4);

  // Freeing the whole street leaves the rows without items.
  s.reset();
  EXPECT_TRUE(r.LiveItems().empty());
  EXPECT_TRUE(copy.LiveItems().empty());
  EXPECT_EQ(r.Item(4), nullptr);
}
