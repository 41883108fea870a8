#include <array>
#include <cstring>
#include <functional>

#include "model/AbstractItem.h"

namespace ulitsa {

namespace {

struct TKindRow {
  const char* Ident;
  const char* ClassName;
  const char* Name;
  int Group;
};

// Index = tag.
constexpr TKindRow kRows[kKindCount] = {
    {"SUBLAYER", "TSubLayerItem", "Подложка", 3},
    {"RAZDPOL ", "TRazdPolItem", "Разд. полоса", 0},
    {"ROADWAY ", "TRoadWayItem", "Проезжая часть", 0},
    {"TROTUAR ", "TTrotuarItem", "Тротуар", 0},
    {"GAZON   ", "TGazonItem", "Газон", 0},
    {"OBOCH   ", "TObochItem", "Обочина", 0},
    {"HOUSE   ", "THouseItem", "Здание", 1},
    {"BORT    ", "TBortItem", "Борт", 1},
    {"ROADWALL", "TRoadWallItem", "Ограждение", 1},
    {"LNRAZMET", "TLineRazmetItem", "Линия разметки", 2},
    {"ARRAZMET", "TArrowRazmetItem", "Разметка символы", 2},
    {"OSTROVOK", "TOstrovokItem", "Разметка-островок", 2},
    {"RAZMSTOP", "TRazmetStopItem", "Разметка остановки", 2},
    {"ZEBRA   ", "TZebraItem", "Разметка-зебра", 2},
    {"PICTURE ", "TPictureItem", "Картинка", 5},
    {"DSGNFIGR", "TDesignFigureItem", "Оформительская фигура", 5},
    {"TRAMWAY ", "TTramWayItem", "Трам. линия", 1},
    {"DSGNLINE", "TDesignLineItem", "Оформительская линия", 5},
    {"DSNBLOCK", "TDesignBlockItem", "Оформительский блок", 5},
    {"TXTLABEL", "TTextLabelItem", "Текст", 5},
    {"ZNAK    ", "TZnakItem", "Дорожный знак", 2},
    {"RULER   ", "TRulerItem", "Привязочные точки", 3},
    {"ARCCOORD", "TArcCoordsItem", "Кривая", 3},
    {"KOLOD   ", "TKolodItem", "Колодец", 1},
    {"RESHET  ", "TReshetItem", "Решетка", 1},
    {"RAZMER  ", "TRazmerItem", "Размерная линия", 5},
    {"RZLABLEP", "TRazmetLabelPlaceItem", "Место для подписей", 2},
    {"STOP    ", "TStopItem", "Остановка", 1},
    {"KERN    ", "TKernItem", "Керн", 5},
    {"CALCAREA", "TCalcAreaItem", "Область обсчета", 2},
    {"AXIS    ", "TAxisItem", "Направляющая", 3},
    {"PLANDEF ", "TPlanDefineItem", "План", 3},
    {"LNDEFECT", "TLnDefectItem", "Линейный дефект", 4},
    {"SQDEFECT", "TSqDefectItem", "Площадной дефект", 4},
    {"RAD_MEAS", "TRadiusMeasureItem", "Измеритель радиуса", 3},
    {"SLOPMEAS", "TSlopeMeasureItem", "Измеритель уклона", 3},
};

std::array<TKindInfo, kKindCount>& Registry() {
  static std::array<TKindInfo, kKindCount> table = [] {
    std::array<TKindInfo, kKindCount> t{};
    for (int tag = 0; tag < kKindCount; ++tag) {
      t[tag].Tag = tag;
      t[tag].Ident = kRows[tag].Ident;
      t[tag].ClassName = kRows[tag].ClassName;
      t[tag].Name = kRows[tag].Name;
      t[tag].Group = kRows[tag].Group;
    }
    return t;
  }();
  return table;
}

bool Registered = false;

}  // namespace

void RegisterKindClasses(const std::function<void(std::array<TKindInfo, kKindCount>&)>& enter) {
  enter(Registry());
  for (const TKindInfo& k : Registry())
    if (!k.Create) throw EUlitsaError("kind " + std::to_string(k.Tag) + " is not registered");
  Registered = true;
}

const TKindInfo& KindByTag(int tag) {
  if (tag < 0 || tag >= kKindCount) throw EUlitsaError("KindByTag: invalid tag " + std::to_string(tag));
  if (!Registered) throw EUlitsaError("KindByTag: the kinds are not registered");
  return Registry()[static_cast<size_t>(tag)];
}

std::optional<int> FindTagByIdent(std::string_view ident) {
  if (ident.size() != 8) return std::nullopt;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (std::memcmp(kRows[tag].Ident, ident.data(), 8) == 0) return tag;
  return std::nullopt;
}

int TagByIdent(std::string_view ident) {
  if (auto t = FindTagByIdent(ident)) return *t;
  throw EUlitsaError("TagByIdent: InvalidIdent " + std::string(ident));
}

int TagFromStream(TReadStream& s) {
  size_t at = s.Position();
  if (!s.PeekIdent("ITEM    ")) throw EUlitsaError("TAbstractItem.TagFromStream: Ident<>ITEM");
  std::string ident = s.ReadIdent();
  s.Seek(at);
  return TagByIdent(ident);
}

std::string TagSetToText(const TTagSet& tags) {
  std::string out;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (tags.Has(tag)) {
      out += kRows[tag].Name;
      out += ';';
    }
  return out;
}

TTagSet TextToTagSet(std::string_view text) {
  TTagSet s;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (text.find(std::string(kRows[tag].Name) + ";") != std::string_view::npos) s.Include(tag);
  return s;
}

TTagSet ReadTagSet(TReadStream& s, int size) {
  TTagSet t;
  if (size < 0) s.Fail("tag set size " + std::to_string(size));
  for (int i = 0; i < size; ++i) {
    uint8_t b = s.ReadByte();
    if (i < 5) t.Bytes[static_cast<size_t>(i)] = b;
  }
  return t;
}

void WriteTagSet(TWriteStream& s, const TTagSet& tags) {
  s.WriteBytes(tags.Bytes.data(), 5);
  for (int i = 0; i < 3; ++i) s.WriteByte(0);
}

}  // namespace ulitsa
