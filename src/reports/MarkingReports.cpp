#include "reports/MarkingReports.h"

#include "base/Numbers.h"
#include "items/AxisReferencing.h"
#include "items/MarkingItems.h"

namespace ulitsa {

TReportList LnRazmetReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kLnRazmetReportHeader);
  for (TAbstractItem* it : items) {
    if (!it || it->KindTag() != TLineRazmetItem::kTag || !it->Active) continue;
    auto* line = static_cast<TLineRazmetItem*>(it);
    const TAxisColumns ax = AxisColumns(*line);
    report.AddRow({ax.Axis, ax.Side, ax.StartText(), ax.EndText(), FormatFixedWidth(line->Points.Length(), 5, 1),
                   line->GostName(), line->FullComment()},
                  line);
  }
  return report;
}

void RegisterMarkingReports() {
  RegisterKindReport({kLnRazmetReportTitle, kLnRazmetReportKey, TLineRazmetItem::kTag, &LnRazmetReport});
}

}  // namespace ulitsa
