#pragma once
// Vector pictures of road signs and pictures on the plan: enhanced metafiles (EMF) as byte streams.
//
// A picture is kept as the bytes it was read as, so that it is written back unchanged and two pictures are
// the same exactly when their bytes are. TEmfWriter makes the metafiles of the sign library (polygons,
// polylines, ellipses, filled paths with holes); EmfHeaderOf reads the size a picture has; PictureToSvg
// turns a picture into SVG text for rasterising (EMF through libemf2svg, SVG as it is).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulitsa {

// The parts of an EMF header a reader needs: the picture's bounds in its own units (inclusive), its frame in
// hundredths of a millimetre and the byte count of the whole stream.
struct TEmfHeader {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
  uint32_t Bytes = 0;
  uint32_t Records = 0;
  // The picture's size in its own units.
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// The header at the start of `data`; nullopt when the bytes are not an EMF stream (no header record, no
// signature, a byte count smaller than the header or larger than `size`).
std::optional<TEmfHeader> EmfHeaderOf(const uint8_t* data, size_t size);
inline std::optional<TEmfHeader> EmfHeaderOf(const std::vector<uint8_t>& bytes) {
  return EmfHeaderOf(bytes.data(), bytes.size());
}

// The records of an EMF stream of `size` bytes follow one another to its end: each at least 8 bytes, a
// multiple of 4, inside the stream, the last one the end record; the header's description inside its record;
// and the bitmaps of the records that carry them (the blits, the device-independent bits, the brushes made of
// bitmaps) inside their records, each holding what its header says. A picture that fails it is not converted
// (a damaged picture in a street file must not reach the converter).
bool EmfRecordsAreWhole(const uint8_t* data, size_t size);

// A picture file's kind by its bytes.
enum class TPictureFormat { Unknown, Emf, Wmf, Svg };
TPictureFormat PictureFormatOf(const std::vector<uint8_t>& bytes);

// The size of a picture in its own units: EMF bounds, the placeable WMF's box, SVG's viewBox (or width and
// height); (0, 0) when it has none.
std::pair<int, int> PictureSize(const std::vector<uint8_t>& bytes);

// The picture as SVG text drawn into width x height: EMF through libemf2svg, SVG unchanged. Empty when the
// picture cannot be converted (a WMF, a damaged stream).
std::string PictureToSvg(const std::vector<uint8_t>& bytes, int width, int height);

// A colour as the metafile stores it: 0x00BBGGRR.
constexpr uint32_t EmfColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | r;
}

// Writes an enhanced metafile of a picture width x height units (1 unit = 0.1 mm). Shapes are filled with
// the current brush and outlined with the current pen; "none" for either leaves that part out.
class TEmfWriter {
 public:
  struct TPoint {
    int32_t X = 0, Y = 0;
  };
  TEmfWriter(int width, int height);

  // The brush: a solid colour, or none.
  void SetFill(std::optional<uint32_t> color);
  // The pen: a solid line of `width` units, or none (width 0 or no colour).
  void SetStroke(std::optional<uint32_t> color, int width);
  // A closed polygon, filled and outlined.
  void Polygon(const std::vector<TPoint>& points);
  // An open polyline, outlined only.
  void Polyline(const std::vector<TPoint>& points);
  // An ellipse in the box (inclusive-exclusive), filled and outlined.
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Several closed rings filled as one shape with the even-odd rule (a ring inside another is a hole).
  void PolyPolygon(const std::vector<std::vector<TPoint>>& rings);

  // The finished stream: header, records, end record. The writer can go on after it.
  std::vector<uint8_t> Finish() const;

 private:
  void Record(uint32_t type, const std::vector<uint32_t>& words);
  void Bounds(const std::vector<TPoint>& points, std::vector<uint32_t>& words) const;
  void Select(uint32_t handle);
  int Width_, Height_;
  std::vector<uint32_t> Body_;
  uint32_t Records_ = 0;
  uint32_t NextHandle_ = 1;
  uint32_t Brush_ = 0, Pen_ = 0;  // handles in use (0: none made)
};

}  // namespace ulitsa
