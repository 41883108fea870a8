/*
 * Lists the plates of road signs, one row each, and registers that list as the report of the sign
 * kind. The cells that belong to the sign itself are worked out once and repeated for its plates,
 * so a sign without plates leaves no row.
 */
#include "reports/ZnakReports.h"

#include "items/ZnakItem.h"
#include "reports/ReportColumns.h"

namespace ulitsa {

TReportList ZnakReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kZnakReportHeader);
  for (TAbstractItem* it : items) {
    // The tag is compared first because the static_cast below checks nothing.
    if (!it || it->KindTag() != TZnakItem::kTag || it->Points.Count() != 3) continue;
    auto* sign = static_cast<TZnakItem*>(it);
    const TPointColumns at = PointColumns(*sign, 0);
    const std::string axis = AxisCell(*sign);
    const std::string chainage = NumberCell(at.Chainage.value_or(-1.0), 3, 1);
    for (const auto& plate : sign->Plates)
      report.AddRow({axis, at.Side, chainage, plate->PlateDescription(), NumberCell(plate->PlateArea(), 3, 2),
                     plate->PlateNumber(), sign->SupportKind, NumberCell(plate->AnchorHeight, 3, 1),
                     sign->FullComment(), plate->Status},
                    sign);
  }
  return report;
}

void RegisterZnakReports() { RegisterKindReport({kZnakReportTitle, kZnakReportKey, TZnakItem::kTag, &ZnakReport}); }

}  // namespace ulitsa
