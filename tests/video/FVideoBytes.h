#pragma once
// Survey description files built byte by byte from the layout of the format (header of 48 bytes, stream
// records of 100, 12-byte frame index entries, 64-byte telemetry records, section lists), independently of
// the program's writer.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/ByteBuilder.h"

namespace ulitsa::testing {

inline TBytes& I64(TBytes& b, int64_t v) { return b.Raw(&v, 8); }

struct TTel {
  int64_t Time = 0;
  double Path = 0, X = 0, Y = 0, Z = 0, Heading = 0, Pitch = 0, Roll = 0;
};

inline TBytes TelemetryBytes(const TTel& t) {
  TBytes b;
  I64(b, t.Time);
  b.F64(t.Path).F64(t.X).F64(t.Y).F64(t.Z).F64(t.Heading).F64(t.Pitch).F64(t.Roll);
  return b;
}

// A section list: int32 count, then 16-byte names (length byte, characters, the rest filled with 0xCC as
// an undefined filler), int32 size and the data.
inline TBytes SectionList(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& sections) {
  TBytes b;
  b.I32(static_cast<int32_t>(sections.size()));
  for (const auto& [name, data] : sections) {
    uint8_t field[16];
    std::memset(field, 0xCC, sizeof field);
    field[0] = static_cast<uint8_t>(name.size());
    std::memcpy(field + 1, name.data(), name.size());
    b.Raw(field, sizeof field);
    b.I32(static_cast<int32_t>(data.size()));
    b.Raw(data.data(), data.size());
  }
  return b;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct TRunStream {
  std::vector<std::vector<uint8_t>> Frames;
  std::vector<TTel> Telemetry;
  std::array<double, 7> Cam{};
  std::array<uint8_t, 8> Reserved{};
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Sections;  // none when empty
};

struct TRun {
  std::array<uint8_t, 8> Tag{6, 'F', 'V', 'I', 'D', 'E', 'O', 0x5A};
  int32_t Version = 1;
  double StartTime = 45000.5;
  int32_t Width = 32, Height = 16, Quality = 2;
  std::vector<TRunStream> Streams;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> FileSections;  // none when empty
  // Frames go to a frames file of their own (see FramesFile) instead of the description file.
  bool FramesOutside = false;
  // The run's section list right after the stream records, before indexes and telemetry.
  bool SectionsFirst = false;
};

struct TBuiltRun {
  std::vector<uint8_t> Description;
  std::vector<uint8_t> Frames;  // the frames file when FramesOutside
  int64_t FileSectionsPos = 0;
  int32_t FileSectionsSize = 0;
};

// Frames file: 64 bytes of header of its own (a recognisable pattern), then the blocks.
inline TBuiltRun BuildRun(const TRun& run) {
  TBuiltRun out;
  const int64_t recordsEnd = 48 + 100 * static_cast<int64_t>(run.Streams.size());
  TBytes body;  // everything after the stream records
  TBytes frames;
  if (run.FramesOutside)
    for (int i = 0; i < 64; ++i) frames.Byte(static_cast<uint8_t>(i * 7 + 1));
  auto at = [&] { return recordsEnd + static_cast<int64_t>(body.Data.size()); };

  TBytes fileSections = SectionList(run.FileSections);
  const int32_t fileSectionsSize = run.FileSections.empty() ? 0 : static_cast<int32_t>(fileSections.Data.size());
  int64_t fileSectionsPos = 0;
  if (run.SectionsFirst && fileSectionsSize > 0) {
    fileSectionsPos = at();
    body.Add(fileSections);
  }
  struct TPlaced {
    int64_t IndexPos, TelPos, SecPos;
    int32_t IndexSize, TelSize, SecSize;
  };
  std::vector<TPlaced> placed;
  for (const auto& s : run.Streams) {
    std::vector<std::pair<int64_t, int32_t>> entries;
    for (const auto& f : s.Frames) {
      TBytes& dst = run.FramesOutside ? frames : body;
      const int64_t off = run.FramesOutside ? static_cast<int64_t>(frames.Data.size()) : at();
      dst.Raw(f.data(), f.size());
      entries.push_back({off, static_cast<int32_t>(f.size())});
    }
    TPlaced p{};
    p.IndexPos = at();
    for (auto [off, size] : entries) {
      I64(body, off);
      body.I32(size);
    }
    p.IndexSize = static_cast<int32_t>(12 * entries.size());
    p.TelPos = at();
    for (const auto& t : s.Telemetry) body.Add(TelemetryBytes(t));
    p.TelSize = static_cast<int32_t>(64 * s.Telemetry.size());
    placed.push_back(p);
  }
  for (size_t i = 0; i < run.Streams.size(); ++i) {
    if (run.Streams[i].Sections.empty()) continue;
    TBytes list = SectionList(run.Streams[i].Sections);
    placed[i].SecPos = at();
    placed[i].SecSize = static_cast<int32_t>(list.Data.size());
    body.Add(list);
  }
  if (!run.SectionsFirst && fileSectionsSize > 0) {
    fileSectionsPos = at();
    body.Add(fileSections);
  }

  TBytes file;
  file.Raw(run.Tag.data(), 8).I32(run.Version).F64(run.StartTime).I32(static_cast<int32_t>(run.Streams.size()));
  file.I32(run.Width).I32(run.Height).I32(run.Quality);
  I64(file, fileSectionsPos);
  file.I32(fileSectionsSize);
  for (size_t i = 0; i < run.Streams.size(); ++i) {
    const auto& p = placed[i];
    I64(file, p.IndexPos);
    file.I32(p.IndexSize);
    I64(file, p.TelPos);
    file.I32(p.TelSize);
    for (double d : run.Streams[i].Cam) file.F64(d);
    file.Raw(run.Streams[i].Reserved.data(), 8);
    I64(file, p.SecPos);
    file.I32(p.SecSize);
  }
  file.Add(body);
  out.Description = std::move(file.Data);
  out.Frames = std::move(frames.Data);
  out.FileSectionsPos = fileSectionsPos;
  out.FileSectionsSize = fileSectionsSize;
  return out;
}

// The first 2048 bytes of a frames file, zero-filled.
inline std::vector<uint8_t> First2k(const std::vector<uint8_t>& frames) {
  std::vector<uint8_t> fp(frames.begin(),
                          frames.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(frames.size(), 2048)));
  fp.resize(2048, 0);
  return fp;
}

}  // namespace ulitsa::testing
