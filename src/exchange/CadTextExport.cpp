/*
 * Writes a street's items as CAD text files, one for each kind whose list is not empty.
 * ExportCadText walks the kinds by tag, gathers a kind's records in one string and writes that
 * string in a single step under the name from CadTextFileName. Point kinds give block or text
 * records, the others polylines.
 */
#include "exchange/CadTextExport.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "items/LabelItems.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// The shortest text that reads back as the same double.
std::string Number(double v) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars ignores
  // the locale, which keeps the decimal separator a dot, and adds no closing zero, hence the cut
  // at r.ptr.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Position(const TXYZ& p) { return Number(p.X) + ";" + Number(p.Y) + ";" + Number(p.Z) + ";\r\n"; }

// A text record: the text stands on one line, so its line breaks become blanks.
std::string TextRecord(const TTextLabelItem& label, double angle) {
  // Works on a copy, so the street's label keeps its line breaks. A CR LF pair becomes two blanks.
  std::string text = label.Text;
  for (char& ch : text)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return "Text\r\n" + Position(label.Points.GetPoint(0)) + "A" + Number(angle) + "\r\n\"" + text + "\"\r\n";
}

}  // namespace

std::string CadTextFileName(int tag) {
  switch (KindOf(tag)) {
    case TKind::Bort: return "LI_Борт ПЧ.pll";
    case TKind::Kolod: return "BI_Колодец.pnt";
    case TKind::Reshet: return "BI_Решетка.pnt";
    case TKind::TextLabel: return "T_Надписи.txt";
    default: break;
  }
  const TKindInfo& k = KindByTag(tag);
  std::string name;
  for (const char* c = k.Ident; *c; ++c)
    if (*c != ' ') name += *c;
  return name + (k.PointLike ? ".pnt" : ".pll");
}

std::vector<std::string> ExportCadText(TStreetStructure& street, const std::string& folder) {
  std::vector<std::string> written;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TItemList& list = street.ItemList(tag);
    if (list.Empty()) continue;
    const bool points = KindByTag(tag).PointLike;
    std::string text;
    for (TAbstractItem* it : list.All()) {
      TPointList& c = it->Points;
      if (points) {
        if (c.Empty()) continue;
        const TXYZ p0 = c.GetPoint(0);
        // In radians, from the first point towards the second: (0,0) to (0,5) gives about 1.5708.
        // A lone point gives 0.
        const double angle = c.Count() > 1 ? std::atan2(c.GetPoint(1).Y - p0.Y, c.GetPoint(1).X - p0.X) : 0;
        if (const auto* label = dynamic_cast<const TTextLabelItem*>(it))
          text += TextRecord(*label, angle);
        else
          text += "BlockRef\r\n" + std::string(KindByTag(tag).Ident) + "\r\n" + Number(angle) + "\r\n" + Position(p0);
      } else {
        // What is drawn: the edges that follow curves and splines as their polyline.
        c.UpdatePolyline();
        TXYZArray pts = c.Polyline;
        // A closed contour's repeated end point goes before the count is taken: a square stored as
        // 5 points is written as 4.
        if (KindByTag(tag).Closed && pts.size() > 1 && SameXY(pts.front(), pts.back())) pts.pop_back();
        if (pts.size() < 2) continue;
        text += "LWPolyLine\r\n" + std::to_string(pts.size()) + "\r\n";
        for (const TXYZ& p : pts) text += Position(p);
      }
    }
    const std::string name = CadTextFileName(tag);
    if (tag == TagOf(TKind::TextLabel)) text = Utf8ToCp1251(text);  // as the CAD system writes texts
    WriteFileAtomic(std::filesystem::path(folder) / name, std::vector<uint8_t>(text.begin(), text.end()));
    written.push_back(name);
  }
  return written;
}

}  // namespace ulitsa
