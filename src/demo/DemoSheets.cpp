#include "demo/DemoSheets.h"

#include <initializer_list>

#include "items/AxisItems.h"
#include "items/LabelItems.h"
#include "items/PlanDefineItem.h"
#include "model/StreetStructure.h"
#include "render/Renderer.h"

namespace ulitsa {

namespace {

void AddPoints(TAbstractItem* item, std::initializer_list<TXYZ> points) {
  for (const TXYZ& p : points) item->Points.InsertNewPoint(item->Points.Count(), p);
}

// A line of the stamp in millimetres, drawn as it runs.
void StampLine(TStreetStructure& stamp, std::initializer_list<TXYZ> points) {
  auto* line = static_cast<TAxisItem*>(stamp.ItemList(TAxisItem::kTag).AddNew());
  AddPoints(line, points);
  line->DrawContour = true;
  line->Color = OpaqueBlack;
}

// A title block of 185 x 55 mm laid along the stamp's y axis: the outline, the rows and the columns.
void TitleStamp(TStreetStructure& stamp) {
  stamp.StreetName = "Штамп";
  StampLine(stamp, {{0, 0, 0}, {55, 0, 0}, {55, 185, 0}, {0, 185, 0}, {0, 0, 0}});
  for (double x : {15.0, 30.0, 40.0}) StampLine(stamp, {{x, 0, 0}, {x, 185, 0}});
  for (double y : {70.0, 120.0, 150.0}) StampLine(stamp, {{0, y, 0}, {55, y, 0}});
  auto* title = stamp.ItemList(TKind::TextLabel).AddNew();
  AddPoints(title, {{45, 10, 0}, {45, 11, 0}});
  title->SetComment("Ulitsa. План улицы");
}

TPlanDefineItem* Sheet(TStreetStructure& street, const TXYZ& p0, const TXYZ& p1) {
  auto* sheet = static_cast<TPlanDefineItem*>(street.ItemList(TPlanDefineItem::kTag).AddNew());
  AddPoints(sheet, {p0, p1});
  sheet->InitNew();
  return sheet;
}

}  // namespace

void AddDemoSheets(TStreetStructure& street, const std::function<TXYZ(double s, double d)>& at) {
  // 420 x 297 mm at 1:500 covers 210 x 148.5 m: the first sections and both sides of the street.
  TPlanDefineItem* a3 = Sheet(street, at(-10, -74), at(0, -74));
  a3->FormatWidth = 420, a3->FormatHeight = 297;
  a3->Scale = 1.0 / 500;
  TitleStamp(a3->CreateStamp(TStampCorner::BottomRight));
  // 210 x 297 mm at 1:200 covers 42 x 59.4 m.
  TPlanDefineItem* a4 = Sheet(street, at(60, -29), at(70, -29));
  a4->Scale = 1.0 / 200;
}

}  // namespace ulitsa
