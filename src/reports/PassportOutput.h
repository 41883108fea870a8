#pragma once
// The passport data output of a street ("Вывод данных для паспорта"): the street's passport data gathered
// into one report, and written as a text table into the output folder of the passport data.
//
// The report's rows, "Раздел#Показатель#Значение": first the nine passport fields of the street (section
// "Паспорт", as the passport data dialog names them, in its order), then for every kind the street has
// items of, in tag order, the number of its items and, for the area kinds, their total area in square
// metres, for the line kinds their total length in metres (one decimal).
#include <filesystem>
#include <string>

#include "reports/ReportList.h"

namespace ulitsa {

class TStreetStructure;

inline constexpr char kPassportOutputTitle[] = "Отчет о данных паспорта";

class TPassportOutput {
 public:
  // Gathers the data of the street as it is now.
  explicit TPassportOutput(TStreetStructure& street);

  const TReportList& Report() const { return Report_; }
  // The file of a street in the output folder: the street file's name without its folder, with ".txt" in
  // place of its extension ("Ленина.pdr" gives "Ленина.txt").
  static std::string FileName(const std::string& streetFile);
  // Writes the report as the table window saves a table (Windows-1251, CR LF) into the folder, replacing
  // the file of an earlier output; answers the file written. Raises EUlitsaError when it cannot be written.
  std::filesystem::path WriteTo(const std::filesystem::path& folder, const std::string& streetFile) const;

 private:
  TReportList Report_;
};

}  // namespace ulitsa
