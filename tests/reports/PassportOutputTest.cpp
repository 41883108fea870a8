// The passport data output of a street: what it gathers and the file it writes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "reports/PassportOutput.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;
namespace fs = std::filesystem;

namespace {

// A street with its passport fields partly filled, a 10 x 4 m roadway, two curbs of 10 and 5 m, one sign.
class PassportOutputTest : public ::testing::Test {
 protected:
  PassportOutputTest() {
    Street.StreetName = "ул. Ленина";
    Street.StreetStart = "пр. Мира";
    Street.SetOptionText("CodeBTI", "77-012");
    Street.SetOptionText("CategoryVN", "IV");
    MakeItem(Street, TagOf(TKind::RoadWay), {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    MakeCurb(Street, {{0, 0, 0}, {10, 0, 0}});
    MakeCurb(Street, {{0, 4, 0}, {3, 4, 0}, {3, 8, 0}});
    MakeItem(Street, TagOf(TKind::Znak), {{5, 5, 0}});
  }
  TStreetStructure Street;
};

TEST_F(PassportOutputTest, GathersThePassportFieldsAndEveryKindsItems) {
  const auto before = Street.SaveToBytes();
  const TPassportOutput output(Street);
  EXPECT_EQ(output.Report().Text(),
            (std::vector<std::string>{"14", "#", "Раздел#Показатель#Значение", "Паспорт#Название#ул. Ленина",
                                      "Паспорт#Начало#пр. Мира", "Паспорт#Конец#", "Паспорт#Код ГИВЦ#",
                                      "Паспорт#Код БТИ#77-012", "Паспорт#Номер пасп#", "Паспорт#Категория по ВН#IV",
                                      "Паспорт#Группа ГОСТ#", "Паспорт#Категория по уборке#",
                                      "Проезжая часть#Количество#1", "Проезжая часть#Площадь, кв.м#40.0",
                                      "Борт#Количество#2", "Борт#Длина, м#17.0", "Дорожный знак#Количество#1"}));
  // Gathering reads the street only.
  EXPECT_EQ(Street.SaveToBytes(), before);
}

TEST_F(PassportOutputTest, WritesTheTableIntoTheFolderUnderTheStreetsName) {
  struct TCase {
    const char* StreetFile;
    const char* Expected;
  };
  for (const TCase& c : {TCase{"/улицы/Ленина.pdr", "Ленина.txt"}, TCase{"Street.pdr", "Street.txt"},
                         TCase{"/a/b.c/Без расширения", "Без расширения.txt"}}) {
    SCOPED_TRACE(c.StreetFile);
    EXPECT_EQ(TPassportOutput::FileName(c.StreetFile), c.Expected);
  }

  const fs::path folder = fs::temp_directory_path() / ("ulitsa-passport-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const TPassportOutput output(Street);
  const fs::path written = output.WriteTo(folder, "/улицы/Ленина.pdr");
  EXPECT_EQ(written, folder / "Ленина.txt");
  std::ifstream in(written, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, output.Report().SavedBytes());
  // A folder that is not there: the error says so and nothing is written.
  EXPECT_THROW(output.WriteTo(folder / "нет", "Ленина.pdr"), EUlitsaError);
  fs::remove_all(folder);
}

}  // namespace
