/*
 * Turns the bytes of a survey file into records in memory and back. The header and the stream
 * records pass through a stream one field at a time, so the order of the calls is the file layout
 * and each reader must match its writer. Arrays (frame index, telemetry, corrections, points) are
 * parsed from a whole block of bytes, and their length comes from the block's size, as no count is
 * stored in it. Corrections and points exist in a float and a double form that share one template
 * each.
 */
#include "video/FVideoFormat.h"

#include <cstring>
#include <string>

#include "base/BinaryStream.h"

namespace ulitsa {

namespace {

int64_t ReadInt64(TReadStream& in) {
  int64_t v;
  in.ReadBytes(&v, 8);
  return v;
}

void WriteInt64(TWriteStream& out, int64_t v) { out.WriteBytes(&v, 8); }

// A coordinate as a float (clamped to its range) or a double.
template <class Coord>
void WriteCoord(TWriteStream& w, double v) {
  if constexpr (sizeof(Coord) == 4)
    w.WriteFloat(NarrowToFloat(v));
  else
    w.WriteDouble(v);
}

// Copies instead of casting the pointer, since fields in packed records need not be aligned: in
// the second 28-byte correction the 8-byte time starts at byte 36.
template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// The tag is a length-prefixed string: the byte 6, then six characters. Bytes of FileTag after
// these seven are not compared, and the version is a separate matter.
bool TFVideoHeader::TagIsValid() const { return FileTag[0] == 6 && std::memcmp(FileTag.data() + 1, "FVIDEO", 6) == 0; }

// Takes the fields as they come and judges none of them, so the caller has to test the tag and the
// version itself.
TFVideoHeader ReadFVideoHeader(TReadStream& in) {
  TFVideoHeader h;
  in.ReadBytes(h.FileTag.data(), h.FileTag.size());
  h.Version = in.ReadInt32();
  h.StartTime = in.ReadDouble();
  h.StreamCount = in.ReadInt32();
  h.FrameWidth = in.ReadInt32();
  h.FrameHeight = in.ReadInt32();
  h.Quality = in.ReadInt32();
  h.SectionsPos = ReadInt64(in);
  h.SectionsSize = in.ReadInt32();
  return h;
}

void WriteFVideoHeader(TWriteStream& out, const TFVideoHeader& h) {
  out.WriteBytes(h.FileTag.data(), h.FileTag.size());
  out.WriteInt32(h.Version);
  out.WriteDouble(h.StartTime);
  out.WriteInt32(h.StreamCount);
  out.WriteInt32(h.FrameWidth);
  out.WriteInt32(h.FrameHeight);
  out.WriteInt32(h.Quality);
  WriteInt64(out, h.SectionsPos);
  out.WriteInt32(h.SectionsSize);
}

TFVideoStreamRec ReadFVideoStreamRec(TReadStream& in) {
  TFVideoStreamRec r;
  r.IndexPos = ReadInt64(in);
  r.IndexSize = in.ReadInt32();
  r.TelemetryPos = ReadInt64(in);
  r.TelemetrySize = in.ReadInt32();
  for (double& d : r.CamDefaults) d = in.ReadDouble();
  // Carried along uninterpreted, so that writing the record back leaves these bytes as they were.
  in.ReadBytes(r.Reserved.data(), r.Reserved.size());
  r.SectionsPos = ReadInt64(in);
  r.SectionsSize = in.ReadInt32();
  return r;
}

void WriteFVideoStreamRec(TWriteStream& out, const TFVideoStreamRec& r) {
  WriteInt64(out, r.IndexPos);
  out.WriteInt32(r.IndexSize);
  WriteInt64(out, r.TelemetryPos);
  out.WriteInt32(r.TelemetrySize);
  for (double d : r.CamDefaults) out.WriteDouble(d);
  out.WriteBytes(r.Reserved.data(), r.Reserved.size());
  WriteInt64(out, r.SectionsPos);
  out.WriteInt32(r.SectionsSize);
}

std::vector<TFrameIndexEntry> ParseFrameIndex(std::span<const uint8_t> bytes) {
  std::vector<TFrameIndexEntry> out(bytes.size() / FrameIndexEntrySize);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = bytes.data() + i * FrameIndexEntrySize;
    out[i] = {Load<int64_t>(p), Load<int32_t>(p + 8)};
  }
  return out;
}

void WriteFrameIndexEntry(TWriteStream& out, const TFrameIndexEntry& e) {
  WriteInt64(out, e.Offset);
  out.WriteInt32(e.Size);
}

// Copies the block straight over the array, so TTelemetryRec must have exactly the file's layout
// and size; a member added or reordered there would garble the records.
std::vector<TTelemetryRec> ParseTelemetry(std::span<const uint8_t> bytes) {
  std::vector<TTelemetryRec> out(bytes.size() / TelemetryRecSize);
  // An empty block may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * TelemetryRecSize);
  return out;
}

void WriteTelemetryRec(TWriteStream& out, const TTelemetryRec& r) { out.WriteBytes(&r, TelemetryRecSize); }

namespace {

// RecSize must equal 16 + 3 * sizeof(Coord): 28 for floats, 40 for doubles. The reader's name only
// goes into the error text.
template <class Coord, size_t RecSize>
std::vector<TCorrectionRec> ParseCorrectionRecords(std::span<const uint8_t> bytes, const char* reader) {
  // Unlike the other arrays, a leftover is an error here: 60 bytes of 28-byte records leave 4 and
  // raise before any record is built. An empty block gives an empty list.
  if (bytes.size() % RecSize != 0)
    throw EUlitsaError(std::string(reader) + ": " + std::to_string(bytes.size()) + " bytes are not a whole number of " +
                       std::to_string(RecSize) + "-byte corrections");
  std::vector<TCorrectionRec> out(bytes.size() / RecSize);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = bytes.data() + i * RecSize;
    out[i] = {Load<int32_t>(p),
              Load<int32_t>(p + 4),
              Load<int64_t>(p + 8),
              Load<Coord>(p + 16),
              Load<Coord>(p + 16 + sizeof(Coord)),
              Load<Coord>(p + 16 + 2 * sizeof(Coord))};
  }
  return out;
}

template <class Coord>
std::vector<uint8_t> CorrectionRecordsToBytes(std::span<const TCorrectionRec> list) {
  TWriteStream w;
  for (const auto& c : list) {
    w.WriteInt32(c.Stream);
    w.WriteInt32(c.Frame);
    WriteInt64(w, c.Time);
    for (double v : {c.X, c.Y, c.Z}) WriteCoord<Coord>(w, v);
  }
  return w.TakeBytes();
}

}  // namespace

std::vector<TCorrectionRec> ParseCorrections(std::span<const uint8_t> bytes, const char* reader) {
  return ParseCorrectionRecords<float, CorrectionRecSize>(bytes, reader);
}

std::vector<uint8_t> CorrectionsToBytes(std::span<const TCorrectionRec> list) {
  return CorrectionRecordsToBytes<float>(list);
}

// Keeps what the float form rounds away: near 6,000,000 neighbouring floats lie 0.5 apart.
std::vector<uint8_t> Corrections64ToBytes(std::span<const TCorrectionRec> list) {
  return CorrectionRecordsToBytes<double>(list);
}

std::vector<TCorrectionRec> ParseCorrections64(std::span<const uint8_t> bytes, const char* reader) {
  return ParseCorrectionRecords<double, 40>(bytes, reader);
}

namespace {

template <class Coord>
std::vector<uint8_t> PointsToBytes(std::span<const TXYZ> points) {
  TWriteStream w;
  w.Reserve(points.size() * 3 * sizeof(Coord));
  for (const auto& p : points)
    for (double v : {p.X, p.Y, p.Z}) WriteCoord<Coord>(w, v);
  return w.TakeBytes();
}

// A trailing part of a point is dropped: 40 bytes read as floats give three points and ignore the
// last 4 bytes.
template <class Coord>
TXYZArray PointsFromBytes(std::span<const uint8_t> bytes) {
  constexpr size_t rec = 3 * sizeof(Coord);
  TXYZArray out(bytes.size() / rec);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = bytes.data() + i * rec;
    out[i] = {Load<Coord>(p), Load<Coord>(p + sizeof(Coord)), Load<Coord>(p + 2 * sizeof(Coord))};
  }
  return out;
}

}  // namespace

// Nothing in the bytes tells the two widths apart, as 24 bytes are two float points or one double
// point, so a block must be read with the width it was written in.
std::vector<uint8_t> PointsToFloatBytes(std::span<const TXYZ> points) { return PointsToBytes<float>(points); }
TXYZArray PointsFromFloatBytes(std::span<const uint8_t> bytes) { return PointsFromBytes<float>(bytes); }
std::vector<uint8_t> PointsToDoubleBytes(std::span<const TXYZ> points) { return PointsToBytes<double>(points); }
TXYZArray PointsFromDoubleBytes(std::span<const uint8_t> bytes) { return PointsFromBytes<double>(bytes); }

}  // namespace ulitsa
