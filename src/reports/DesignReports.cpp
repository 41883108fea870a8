#include "reports/DesignReports.h"

#include <optional>

#include "items/DesignItems.h"
#include "model/HostAreas.h"
#include "reports/ReportColumns.h"

namespace ulitsa {

namespace {

std::vector<std::string> ExtentRow(TAbstractItem& item) {
  const TAxisColumns axis = AxisColumns(item);
  std::vector<std::string> cells{axis.Axis};
  for (std::string& c : ExtentCells(axis)) cells.push_back(std::move(c));
  return cells;
}

}  // namespace

TReportList DesignLineReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kDesignLineReportHeader);
  for (TAbstractItem* it : items) {
    if (!it || it->KindTag() != TDesignLineItem::kTag || !it->Active) continue;
    auto* line = static_cast<TDesignLineItem*>(it);
    std::vector<std::string> cells = ExtentRow(*line);
    cells.push_back(NumberCell(line->Points.Length(), 5, 1));
    cells.push_back(line->TypeName());
    cells.push_back(NoteCell(*line));
    report.AddRow(cells, line);
  }
  return report;
}

TReportList DesignBlockReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items) {
  TReportList report(kDesignBlockReportHeader);
  std::optional<THostAreaIndex> hosts;  // made for the first block
  for (TAbstractItem* it : items) {
    if (!it || it->KindTag() != TDesignBlockItem::kTag) continue;
    auto* block = static_cast<TDesignBlockItem*>(it);
    const std::string axis = AxisCell(*block);
    if (!hosts) hosts.emplace(street);
    const std::string host = HostAreaCell(*hosts, *block);
    for (int i = 0; i < block->Points.Count(); ++i) {
      const TPointColumns pc = PointColumns(*block, i);
      report.AddRow({axis, pc.Side, pc.ChainageText(), pc.OffsetText(), host, block->StyleName, NoteCell(*block)},
                    block);
    }
  }
  return report;
}

TReportList DesignFigureReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kDesignFigureReportHeader);
  for (TAbstractItem* it : items) {
    if (!it || it->KindTag() != TDesignFigureItem::kTag || !it->Active) continue;
    auto* fig = static_cast<TDesignFigureItem*>(it);
    std::vector<std::string> cells = ExtentRow(*fig);
    cells.push_back(NumberCell(fig->Area(), 5, 1));
    cells.push_back(NumberCell(fig->Points.Length(), 5, 1));
    cells.push_back(NoteCell(*fig));
    report.AddRow(cells, fig);
  }
  return report;
}

TReportList KernReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items) {
  TReportList report(kKernReportHeader);
  for (TAbstractItem* it : items) {
    if (!it || it->KindTag() != TKernItem::kTag || !it->Active || it->Points.Empty()) continue;
    auto* core = static_cast<TKernItem*>(it);
    const TPointColumns pc = PointColumns(*core, 0, kUnknownSide);
    report.AddRow(
        {AxisCell(*core), core->CoreLabel, pc.Side, pc.ChainageText(), DistanceFromCurbCell(street, *core),
         core->Material1, NumberCell(core->Thickness1, 3, 1), core->Material2, NumberCell(core->Thickness2, 3, 1),
         core->Material3, NumberCell(core->Thickness3, 3, 1), NoteCell(*core)},
        core);
  }
  return report;
}

void RegisterDesignReports() {
  RegisterKindReport({kDesignLineReportTitle, kDesignLineReportKey, TDesignLineItem::kTag, &DesignLineReport});
  RegisterKindReport({kDesignBlockReportTitle, kDesignBlockReportKey, TDesignBlockItem::kTag, &DesignBlockReport});
  RegisterKindReport({kDesignFigureReportTitle, kDesignFigureReportKey, TDesignFigureItem::kTag, &DesignFigureReport});
  RegisterKindReport({kKernReportTitle, kKernReportKey, TKernItem::kTag, &KernReport});
}

}  // namespace ulitsa
