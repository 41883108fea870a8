#include "reports/LinearReports.h"

#include "items/LinearItems.h"
#include "model/TagSet.h"
#include "reports/ReportColumns.h"

namespace ulitsa {

namespace {
// Roadways, sidewalks and lawns: the areas a curb bounds.
const TTagSet& CurbNeighbourTags() {
  static const TTagSet tags = TTagSet::Of({TKind::RoadWay, TKind::Trotuar, TKind::Gazon});
  return tags;
}

std::string CurbNote(const TBortItem& curb) {
  std::string note = curb.Comment();
  if (!note.empty()) note += ';';
  note += curb.Points.NeighbourKinds(CurbNeighbourTags());
  if (!curb.Comment2().empty()) note += "<<" + curb.Comment2() + ">>";
  return note;
}
}  // namespace

TReportList BortReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kBortReportHeader);
  for (TAbstractItem* it : items) {
    auto* curb = dynamic_cast<TBortItem*>(it);
    if (!curb || !curb->Active) continue;
    const TAxisColumns axis = AxisColumns(*curb);
    std::vector<std::string> cells{axis.Axis};
    for (std::string& c : ExtentCells(axis)) cells.push_back(std::move(c));
    cells.push_back(NumberCell(curb->Length(), 5, 1));
    cells.push_back(curb->BortKind);
    cells.push_back(curb->BortGost);
    cells.push_back(NumberCell(curb->Area(), 5, 1));
    cells.push_back(CurbNote(*curb));
    report.AddRow(cells, curb);
  }
  return report;
}

void RegisterLinearReports() { RegisterKindReport({kBortReportTitle, kBortReportKey, TBortItem::kTag, BortReport}); }

}  // namespace ulitsa
