// Enhanced metafiles: the header, the writer of the sign library and the conversion to SVG.
#include "render/Metafile.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace ulitsa {

namespace {

constexpr uint32_t kEmrHeader = 1, kEmrPolygon = 3, kEmrPolyline = 4, kEmrPolyPolygon = 8, kEmrEof = 14,
                   kEmrSetPolyFillMode = 19, kEmrSelectObject = 37, kEmrCreatePen = 38, kEmrCreateBrushIndirect = 39,
                   kEmrDeleteObject = 40, kEmrEllipse = 42;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kNullBrush = 0x80000005, kNullPen = 0x80000008;
constexpr uint32_t kBrushHandle = 1, kPenHandle = 2;
constexpr size_t kHeaderBytes = 108;

uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
int32_t SWord(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

std::optional<TEmfHeader> EmfHeaderOf(const uint8_t* data, size_t size) {
  if (!data || size < 88) return std::nullopt;
  if (Word(data) != kEmrHeader || Word(data + 40) != kEmfSignature) return std::nullopt;
  const uint32_t recordSize = Word(data + 4);
  TEmfHeader h;
  h.Bytes = Word(data + 48);
  h.Records = Word(data + 52);
  if (recordSize < 88 || recordSize > h.Bytes || h.Bytes > size || h.Bytes % 4 != 0) return std::nullopt;
  h.Left = SWord(data + 8);
  h.Top = SWord(data + 12);
  h.Right = SWord(data + 16);
  h.Bottom = SWord(data + 20);
  h.FrameLeft = SWord(data + 24);
  h.FrameTop = SWord(data + 28);
  h.FrameRight = SWord(data + 32);
  h.FrameBottom = SWord(data + 36);
  // Sizes that do not fit an int are no picture a plate can show.
  const int64_t w = static_cast<int64_t>(h.Right) - h.Left, hh = static_cast<int64_t>(h.Bottom) - h.Top;
  if (w < 0 || hh < 0 || w > std::numeric_limits<int>::max() || hh > std::numeric_limits<int>::max())
    return std::nullopt;
  return h;
}

TPictureFormat PictureFormatOf(const std::vector<uint8_t>& bytes) {
  if (EmfHeaderOf(bytes)) return TPictureFormat::Emf;
  if (bytes.size() >= 4 && Word(bytes.data()) == 0x9AC6CDD7u) return TPictureFormat::Wmf;  // placeable WMF
  if (bytes.size() >= 18 && bytes[0] <= 2 && bytes[2] == 9 && bytes[3] == 0) return TPictureFormat::Wmf;
  const std::string head(bytes.begin(),
                         bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 512)));
  if (head.find("<svg") != std::string::npos) return TPictureFormat::Svg;
  return TPictureFormat::Unknown;
}

namespace {

// The width and height of an SVG picture's viewBox="x y w h" (numbers apart by blanks or commas); none when it
// has no such attribute.
std::pair<int, int> SvgViewBoxSize(std::string_view text) {
  size_t at = text.find("viewBox");
  if (at == std::string_view::npos) return {0, 0};
  at += 7;
  auto skip = [&](std::string_view chars) {
    while (at < text.size() && chars.find(text[at]) != std::string_view::npos) ++at;
  };
  skip(" \t\r\n");
  if (at >= text.size() || text[at] != '=') return {0, 0};
  ++at;
  skip(" \t\r\n");
  if (at >= text.size() || text[at] != '"') return {0, 0};
  ++at;
  double box[4];
  for (double& v : box) {
    skip(" ,\t\r\n");
    const auto r = std::from_chars(text.data() + at, text.data() + text.size(), v);
    if (r.ec != std::errc()) return {0, 0};
    at = static_cast<size_t>(r.ptr - text.data());
  }
  if (!(box[2] >= 0) || !(box[3] >= 0) || box[2] > 1e9 || box[3] > 1e9) return {0, 0};
  return {static_cast<int>(box[2]), static_cast<int>(box[3])};
}

}  // namespace

std::pair<int, int> PictureSize(const std::vector<uint8_t>& bytes) {
  switch (PictureFormatOf(bytes)) {
    case TPictureFormat::Emf: {
      const TEmfHeader h = *EmfHeaderOf(bytes);
      return {h.Width(), h.Height()};
    }
    case TPictureFormat::Wmf:
      if (bytes.size() >= 22 && Word(bytes.data()) == 0x9AC6CDD7u) {
        int16_t box[4];
        std::memcpy(box, bytes.data() + 6, 8);
        return {std::max(box[2] - box[0], 0), std::max(box[3] - box[1], 0)};
      }
      return {0, 0};
    case TPictureFormat::Svg: {
      return SvgViewBoxSize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case TPictureFormat::Unknown: break;
  }
  return {0, 0};
}

namespace {

// A part [offset, offset + bytes) that a record points at lies inside the record (the converter copies it
// on trust).
bool PartInside(uint64_t offset, uint64_t bytes, uint32_t length) { return offset + bytes <= length; }

// Records that carry bitmaps (device-independent: a header, a colour table, the bits) and where they keep
// them: the offset in the record of the four words "header offset, header size, bits offset, bits size" of
// the source bitmap and, for the blits with a mask, of the mask; and the size of the record's fixed part.
struct TBitmapRecord {
  uint32_t Type, Fixed, Source, Mask;  // Mask 0: none
};
constexpr TBitmapRecord kBitmapRecords[] = {
    {76, 100, 84, 0},    // BITBLT
    {77, 108, 84, 0},    // STRETCHBLT
    {78, 128, 84, 112},  // MASKBLT
    {79, 140, 96, 124},  // PLGBLT
    {80, 76, 48, 0},     // SETDIBITSTODEVICE
    {81, 80, 48, 0},     // STRETCHDIBITS
    {93, 32, 16, 0},     // CREATEMONOBRUSH
    {94, 32, 16, 0},     // CREATEDIBPATTERNBRUSHPT
    {114, 108, 84, 0},   // ALPHABLEND
    {116, 108, 84, 0},   // TRANSPARENTBLT
};

int32_t Signed(const uint8_t* p) { return static_cast<int32_t>(Word(p)); }

// The bitmap whose four words are at `field`: its header and bits lie inside the record (the converter copies
// them on trust), and a bitmap that is there holds what its header says: a header of at least 40 bytes, a
// colour table of no more entries than its bit count allows, and, when uncompressed, every row of its bits.
// A record without a bitmap has both sizes 0.
bool BitmapInside(const uint8_t* r, uint32_t length, uint32_t field) {
  const uint32_t headerAt = Word(r + field), headerBytes = Word(r + field + 4), bitsAt = Word(r + field + 8),
                 bitsBytes = Word(r + field + 12);
  if (!PartInside(headerAt, headerBytes, length) || !PartInside(bitsAt, bitsBytes, length)) return false;
  if (headerBytes == 0) return bitsBytes == 0;
  if (headerBytes < 40) return false;
  const uint8_t* h = r + headerAt;
  const uint32_t own = Word(h), compression = Word(h + 16), used = Word(h + 32);
  const int64_t width = Signed(h + 4), height = Signed(h + 8);
  uint16_t bitCount;
  std::memcpy(&bitCount, h + 14, 2);
  if (own < 40 || own > headerBytes || width < 0) return false;
  const uint64_t most = bitCount <= 8 ? uint64_t{1} << bitCount : 0;
  if (bitCount <= 8 ? used > most : used > 65536) return false;
  const uint64_t colours = used != 0 ? used : most, masks = compression == 3 && own == 40 ? 12 : 0;
  if (own + masks + colours * 4 > headerBytes) return false;
  if (compression != 0 && compression != 3) return true;  // run lengths, JPEG, PNG: the decoder keeps to the bytes
  if (bitCount == 0 || bitCount > 32) return false;
  const uint64_t row = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  return rows == 0 || row <= bitsBytes / rows;
}

// The parts that the header and the records that carry bitmaps point at lie inside their records.
bool RecordPartsInside(uint32_t type, const uint8_t* r, uint32_t length) {
  if (type == kEmrHeader) {
    if (length < 88) return false;
    const uint32_t chars = Word(r + 60), offset = Word(r + 64);
    return chars == 0 ? offset <= length : offset >= 88 && PartInside(offset, uint64_t{chars} * 2, length);
  }
  for (const TBitmapRecord& b : kBitmapRecords)
    if (b.Type == type)
      return length >= b.Fixed && BitmapInside(r, length, b.Source) && (b.Mask == 0 || BitmapInside(r, length, b.Mask));
  return true;
}

}  // namespace

bool EmfRecordsAreWhole(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at + 8 <= size) {
    const uint32_t type = Word(data + at), length = Word(data + at + 4);
    if (length < 8 || length % 4 != 0 || length > size - at) return false;
    if (!RecordPartsInside(type, data + at, length)) return false;
    at += length;
    if (type == kEmrEof) return at == size;
  }
  return false;
}

namespace {

uint16_t Half(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// The records of a WMF (after its placeable header, when it has one) follow one another inside the sizes
// its header gives: the header of 9 words, a whole size no larger than the bytes, records of at least 3
// words and no longer than the header's longest, the last one the end record. libwmf takes the header's
// sizes on trust (it allocates what they say), so a picture that fails it is not converted.
bool WmfRecordsAreWhole(const std::vector<uint8_t>& bytes) {
  size_t at = bytes.size() >= 22 && Word(bytes.data()) == 0x9AC6CDD7u ? 22 : 0;
  if (bytes.size() < at + 18) return false;
  const uint8_t* h = bytes.data() + at;
  const uint64_t total = uint64_t{Word(h + 6)} * 2, longest = uint64_t{Word(h + 12)} * 2;
  if (Half(h + 2) != 9 || total < 18 || total > bytes.size() - at || longest < 6 || longest > total) return false;
  const size_t end = at + static_cast<size_t>(total);
  at += 18;
  while (at + 6 <= end) {
    const uint64_t length = uint64_t{Word(bytes.data() + at)} * 2;
    if (length < 6 || length > longest || length > end - at) return false;
    const uint16_t function = Half(bytes.data() + at + 4);
    at += static_cast<size_t>(length);
    if (function == 0) return true;
  }
  return false;
}

// A WMF through libwmf's SVG device, drawn into width x height.
std::string WmfToSvg(const std::vector<uint8_t>& bytes, int width, int height) {
  if (!WmfRecordsAreWhole(bytes)) return {};
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
    if (api) wmf_api_destroy(api);
    return {};
  }
  std::string svg;
  std::vector<unsigned char> copy(bytes.begin(), bytes.end());
  wmfD_Rect box{};
  if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) == wmf_E_None &&
      wmf_scan(api, 0, &box) == wmf_E_None) {
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    char description[] = "";
    device->Description = description;
    device->bbox = box;
    device->width = static_cast<unsigned>(std::max(width, 1));
    device->height = static_cast<unsigned>(std::max(height, 1));
    const bool played = device->out && wmf_play(api, 0, &box) == wmf_E_None;
    char* out = nullptr;
    unsigned long length = 0;
    if (device->out) wmf_stream_destroy(api, device->out, &out, &length);
    if (played && out) svg.assign(out, length);
    // The memory stream's buffer is the library's own: it is freed with the API.
    wmf_mem_close(api);
  }
  wmf_api_destroy(api);
  return svg;
}

}  // namespace

std::string PictureToSvg(const std::vector<uint8_t>& bytes, int width, int height) {
  switch (PictureFormatOf(bytes)) {
    case TPictureFormat::Svg: return std::string(bytes.begin(), bytes.end());
    case TPictureFormat::Emf: {
      const TEmfHeader h = *EmfHeaderOf(bytes);
      if (!EmfRecordsAreWhole(bytes.data(), h.Bytes)) return {};
      generatorOptions options{};
      char nameSpace[] = "";
      options.nameSpace = nameSpace;
      options.verbose = false;
      options.emfplus = true;
      options.svgDelimiter = true;
      options.imgWidth = width;
      options.imgHeight = height;
      std::vector<char> copy(bytes.begin(), bytes.begin() + h.Bytes);
      char* out = nullptr;
      size_t outLength = 0;
      const int ok = emf2svg(copy.data(), copy.size(), &out, &outLength, &options);
      std::string svg;
      if (ok && out) svg.assign(out, outLength);
      std::free(out);
      return svg;
    }
    case TPictureFormat::Wmf: return WmfToSvg(bytes, width, height);
    case TPictureFormat::Unknown: break;
  }
  return {};
}

// ---- the writer ----

TEmfWriter::TEmfWriter(int width, int height) : Width_(std::max(width, 1)), Height_(std::max(height, 1)) {}

void TEmfWriter::Record(uint32_t type, const std::vector<uint32_t>& words) {
  Body_.push_back(type);
  Body_.push_back(static_cast<uint32_t>(8 + 4 * words.size()));
  Body_.insert(Body_.end(), words.begin(), words.end());
  ++Records_;
}

void TEmfWriter::Select(uint32_t handle) { Record(kEmrSelectObject, {handle}); }

void TEmfWriter::SetFill(std::optional<uint32_t> color) {
  if (Brush_) {
    Select(kNullBrush);
    Record(kEmrDeleteObject, {kBrushHandle});
    Brush_ = 0;
  }
  if (!color) {
    Select(kNullBrush);
    return;
  }
  Record(kEmrCreateBrushIndirect, {kBrushHandle, 0 /* solid */, *color, 0});
  Brush_ = kBrushHandle;
  Select(kBrushHandle);
}

void TEmfWriter::SetStroke(std::optional<uint32_t> color, int width) {
  if (Pen_) {
    Select(kNullPen);
    Record(kEmrDeleteObject, {kPenHandle});
    Pen_ = 0;
  }
  if (!color || width <= 0) {
    Select(kNullPen);
    return;
  }
  // A solid geometric pen with round joins would need an extended pen; the plain pen serves the library.
  Record(kEmrCreatePen, {kPenHandle, 0 /* solid */, U(width), 0, *color});
  Pen_ = kPenHandle;
  Select(kPenHandle);
}

void TEmfWriter::Bounds(const std::vector<TPoint>& points, std::vector<uint32_t>& words) const {
  int32_t l = 0, t = 0, r = 0, b = 0;
  if (!points.empty()) {
    l = r = points[0].X;
    t = b = points[0].Y;
  }
  for (const TPoint& p : points) {
    l = std::min(l, p.X);
    r = std::max(r, p.X);
    t = std::min(t, p.Y);
    b = std::max(b, p.Y);
  }
  words.insert(words.end(), {U(l), U(t), U(r), U(b)});
}

void TEmfWriter::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  std::vector<uint32_t> w;
  Bounds(points, w);
  w.push_back(static_cast<uint32_t>(points.size()));
  for (const TPoint& p : points) w.insert(w.end(), {U(p.X), U(p.Y)});
  Record(kEmrPolygon, w);
}

void TEmfWriter::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  std::vector<uint32_t> w;
  Bounds(points, w);
  w.push_back(static_cast<uint32_t>(points.size()));
  for (const TPoint& p : points) w.insert(w.end(), {U(p.X), U(p.Y)});
  Record(kEmrPolyline, w);
}

void TEmfWriter::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Record(kEmrEllipse, {U(left), U(top), U(right), U(bottom)});
}

void TEmfWriter::PolyPolygon(const std::vector<std::vector<TPoint>>& rings) {
  std::vector<TPoint> all;
  std::vector<uint32_t> counts;
  for (const auto& ring : rings) {
    if (ring.size() < 3) continue;
    all.insert(all.end(), ring.begin(), ring.end());
    counts.push_back(static_cast<uint32_t>(ring.size()));
  }
  if (counts.empty()) return;
  Record(kEmrSetPolyFillMode, {1 /* alternate: even-odd */});
  std::vector<uint32_t> w;
  Bounds(all, w);
  w.push_back(static_cast<uint32_t>(counts.size()));
  w.push_back(static_cast<uint32_t>(all.size()));
  w.insert(w.end(), counts.begin(), counts.end());
  for (const TPoint& p : all) w.insert(w.end(), {U(p.X), U(p.Y)});
  Record(kEmrPolyPolygon, w);
}

std::vector<uint8_t> TEmfWriter::Finish() const {
  const uint32_t eofBytes = 20;
  const uint32_t total = static_cast<uint32_t>(kHeaderBytes + Body_.size() * 4 + eofBytes);
  std::vector<uint32_t> words;
  words.reserve(total / 4);
  // Header: bounds in picture units, the frame in 0.01 mm (a unit is 0.1 mm), a reference device of
  // 1000 x 1000 pixels on 100 x 100 mm.
  words.insert(words.end(), {kEmrHeader,
                             static_cast<uint32_t>(kHeaderBytes),
                             0,
                             0,
                             U(Width_),
                             U(Height_),
                             0,
                             0,
                             U(Width_ * 10),
                             U(Height_ * 10),
                             kEmfSignature,
                             0x10000,
                             total,
                             Records_ + 2,
                             3 /* handles, reserved */,
                             0,
                             0,
                             0,
                             1000,
                             1000,
                             100,
                             100,
                             0,
                             0,
                             0,
                             100000,
                             100000});
  words.insert(words.end(), Body_.begin(), Body_.end());
  words.insert(words.end(), {kEmrEof, eofBytes, 0, 16, eofBytes});
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

}  // namespace ulitsa
