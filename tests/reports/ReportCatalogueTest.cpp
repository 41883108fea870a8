// Every registered kind report: its header as the catalogue of reports gives it, and the header alone for
// an empty selection.
#include <gtest/gtest.h>

#include <map>

#include "model/StreetStructure.h"
#include "reports/AllReports.h"
#include "reports/ReportList.h"

using namespace ulitsa;

namespace {
// Title -> header, as the program's report catalogue has them.
const std::map<std::string, std::string>& Catalogue() {
  static const std::map<std::string, std::string> c = {
      {"Таблица площадных объектов",
       "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия###Примечание"},
      {"Таблица тротуаров",
       "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия#Примечание"},
      {"Таблица газонов",
       "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия#Примечание"},
      {"Таблица борта", "Ось#Сторона#Начало#Конец#Длина#Тип#Марка#Площадь в плане#Примечание"},
      {"Таблица линий разметки", "Ось#Сторона#Начало#Конец#Длина#Тип линии#Примечание"},
      {"Отчет по дорожным знакам",
       "Ось#Сторона#Координата#Наименование#Площадь#ГоСТ#Сп.установки#Высота#Примечание#Статус"},
      {"Таблица колодцев", "Ось#Сторона#По оси#От борта#На чем#Тип#Принадлежность#Примечание"},
      {"Таблица решеток", "Ось#Сторона#По оси#От борта#На чем#Тип#Принадлежность#Примечание"},
      {"Таблица кернов",
       "Ось#Номер#Сторона#По оси#От борта#Материал1#Толщина1#Материал2#Толщина2#Материал3#Толщина3#Примечание"},
      {"Таблица остановок",
       "Ось#Сторона#Начало#Конец#Название#Кол-во павильонов#Расстояние от ПЧ#Маршруты#Площадь пос.пл.#Площадь "
       "кармана#Примечание"},
      {"Таблица оформительских линий", "Ось#Сторона#Начало#Конец#Длина#Тип линии#Примечание"},
      {"Таблица: оформительские блоки", "Ось#Сторона#По оси#От оси#На чем#Наименование#Примечание"},
      {"Таблица оформительских фигур", "Ось#Сторона#Начало#Конец#Площадь#Периметр#Примечание"},
      {"Таблица надписей", "Ось#Сторона#По оси#От оси#Текст#Примечание"},
      {"Таблица линейных дефектов", "Начало#Конец#Длина#Площадь#Примечание"},
      {"Таблица площадных дефектов", "Начало#Конец#Длина#Площадь#Примечание"},
      {"Таблица кривых в плане", "Ось#Начало#Конец#Радиус#Направление#Примечание"},
      {"Таблица уклонов", "Ось#Начало#Конец#Уклон#Радиус#Направление#Примечание"},
      {"Унифицированная таблица", "Ось#Сторона#Начало#Конец#Тип#Группа#Примечание#Примечание2"},
  };
  return c;
}
}  // namespace

TEST(ReportCatalogue, EveryRegisteredReportHasItsHeader) {
  RegisterReports();
  const size_t count = KindReports().size();
  RegisterReports();
  EXPECT_EQ(KindReports().size(), count) << "registering again adds nothing";
  ASSERT_NE(FindKindReport("bort"), nullptr);

  TStreetStructure street;
  for (const TKindReportDef& def : KindReports()) {
    SCOPED_TRACE(def.Key);
    EXPECT_FALSE(def.Key.empty());
    EXPECT_EQ(def.Key.find_first_of(" \t"), std::string::npos) << "a key is one command-line word";
    EXPECT_GE(def.Tag, 0);
    EXPECT_LT(def.Tag, kKindCount);
    auto it = Catalogue().find(def.Title);
    ASSERT_NE(it, Catalogue().end()) << "a title of no report: " << def.Title;
    ASSERT_TRUE(def.Build);
    // An empty selection gives the header only, and line 0 counts no rows.
    const TReportList r = def.Build(street, {});
    EXPECT_EQ(r.Text(), (std::vector<std::string>{"0", "#", it->second}));
  }
}
