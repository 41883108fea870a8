#include "profile/Profile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/Error.h"
#include "items/DesignItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// The rows the device's table is known by; the bins between are interpolated linearly and rounded to
// tenths.
struct TCalibrationRow {
  int Bin;
  double Value;
};
constexpr TCalibrationRow kCalibrationRows[] = {{0, 0.0},     {1, 0.0},     {2, -0.1},    {100, -2.1},
                                                {200, -3.5},  {300, -7.5},  {400, -11.5}, {409, -12.0},
                                                {410, -12.0}, {420, -11.9}, {439, -11.9}};

double NowAsDays() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  return 25569.0 + duration<double>(since).count() / 86400.0;  // 1970-01-01 is day 25569
}

// Civil date of a day count from 1970-01-01 (H. Hinnant's algorithm).
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

int32_t TiltValue(const uint8_t* p) {
  const uint32_t v = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
  int32_t value = 0;
  for (int shift = 16; shift >= 0; shift -= 4) {
    const uint32_t digit = (v >> shift) & 0xF;
    if (digit > 9) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%06X", v);
      throw EUlitsaError("'" + std::string(hex + 1) + "' is not a valid integer value");
    }
    value = value * 10 + static_cast<int32_t>(digit);
  }
  return (v >> 20) == 0xD ? -value : value;
}

}  // namespace

const std::array<double, kProfileBins>& ProfileCalibration() {
  static const std::array<double, kProfileBins> table = [] {
    std::array<double, kProfileBins> t{};
    for (size_t k = 0; k + 1 < std::size(kCalibrationRows); ++k) {
      const TCalibrationRow a = kCalibrationRows[k], b = kCalibrationRows[k + 1];
      for (int i = a.Bin; i <= b.Bin; ++i) {
        const double v = a.Value + (b.Value - a.Value) * (i - a.Bin) / (b.Bin - a.Bin);
        t[static_cast<size_t>(i)] = std::round(v * 10) / 10;
      }
    }
    return t;
  }();
  return table;
}

void TProfile::ParseRawData() {
  MarkPositions.clear();
  Samples.clear();
  MarkSamples.clear();
  TiltReadings.clear();
  const uint8_t* b = RawData.data();
  const size_t n = RawData.size();
  // Record starts in the last 14 bytes are never examined, so every record read lies inside the block.
  size_t at = 0;
  while (n > 14 && at < n - 14) {
    switch (b[at]) {
      case 0x11:
        MarkPositions.push_back(static_cast<int16_t>(b[at + 1] | b[at + 2] << 8));
        MarkSamples.push_back(static_cast<int32_t>(Samples.size()));
        at += 3;
        break;
      case 0x22: {
        const auto v = static_cast<uint16_t>(b[at + 1] | b[at + 2] << 8);
        if (v != 0) Samples.push_back(v);
        at += 3;
        break;
      }
      case 0x33:
        if (MarkPositions.empty()) TiltReadings.push_back(TiltValue(b + at + 1));
        at += 7;
        break;
      default: ++at;
    }
  }
  std::vector<int32_t> sorted = TiltReadings;
  std::sort(sorted.begin(), sorted.end());
  const size_t l = sorted.size() / 4;
  double sum = 0;
  size_t count = 0;
  for (size_t i = l; i + l < sorted.size(); ++i, ++count) sum += sorted[i];
  Tilt = count == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(count) / 1000 * std::numbers::pi / 180);
}

void TProfile::ComputeHeights() {
  std::array<std::vector<double>, kProfileBins> bins;
  Heights.fill(0);
  const double tiltSin = std::sin(static_cast<double>(Tilt));
  for (size_t i = 0; i + 1 < MarkPositions.size(); ++i) {
    const int32_t q = MarkSamples[i], r = MarkSamples[i + 1];
    const double p0 = MarkPositions[i], p1 = MarkPositions[i + 1];
    const int bin = std::min(MarkPositions[i], MarkPositions[i + 1]);
    if (bin < 0 || bin >= kProfileBins || r < q) continue;
    for (int32_t j = q; j <= r; ++j) {
      // The sample at r, when the last mark has none after it, does not exist: left out.
      if (static_cast<size_t>(j) >= Samples.size()) break;
      // Two marks with no sample between them: the one sample stands at the first mark.
      const double p = r == q ? p0 : p0 + static_cast<double>(j - q) / (r - q) * (p1 - p0);
      const double v = -static_cast<double>(Samples[static_cast<size_t>(j)]) / 16384 * 500 - tiltSin * (p * 10);
      bins[static_cast<size_t>(bin)].push_back(v);
    }
  }
  const auto& calibration = ProfileCalibration();
  for (size_t b = 0; b < bins.size(); ++b) {
    auto& v = bins[b];
    std::sort(v.begin(), v.end());
    const size_t lo = v.size() / 4, hi = 3 * v.size() / 4;
    double mean = 0;
    if (hi > lo) {
      for (size_t i = lo; i < hi; ++i) mean += v[i];
      mean /= static_cast<double>(hi - lo);
    }
    if (mean != 0) Heights[b] = static_cast<float>(mean - calibration[b]);
  }
}

std::string TProfile::DateText() const {
  // Years 1 to 9999 only: a date beyond them (or not a number) has no text.
  if (!(ProfileDate >= -693593.0 && ProfileDate < 2958466.0)) return {};
  const double days = std::floor(ProfileDate);
  int64_t secs = std::llround((ProfileDate - days) * 86400.0);
  int64_t whole = static_cast<int64_t>(days) - 25569;
  if (secs >= 86400) {
    secs -= 86400;
    ++whole;
  }
  int64_t y;
  unsigned m, d;
  CivilFromDays(whole, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld.%02u.%02u. %02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                static_cast<long long>(secs % 60));
  return buf;
}

TProfile& TProfileList::Add(const uint8_t* raw, size_t size) {
  auto p = std::make_unique<TProfile>();
  p->RawData.assign(raw, raw + size);
  p->ProfileDate = NowAsDays();
  Profiles.push_back(std::move(p));
  return *Profiles.back();
}

void TProfileList::ReadProfiles(TReadStream& s) {
  TReadStream::TScope scope(s, "TProfileList.ReadProfiles");
  const int32_t count = s.ReadCount(12);
  for (int32_t i = 0; i < count; ++i) {
    const double date = s.ReadDouble();
    const int32_t size = s.ReadInt32();
    if (size < 0 || static_cast<size_t>(size) > s.Remaining())
      s.Fail("measurement " + std::to_string(i + 1) + " of " + std::to_string(count) + ": a block of " +
             std::to_string(size) + " bytes does not fit");
    std::vector<uint8_t> raw(static_cast<size_t>(size));
    if (!raw.empty()) s.ReadBytes(raw.data(), raw.size());  // an empty block has no storage to copy into
    Add(raw.data(), raw.size()).ProfileDate = date;
  }
}

TProfileImport ImportProfiles(TStreetStructure& street, const std::vector<uint8_t>& file, const std::string& source) {
  TProfileList list;
  TReadStream s(file.data(), file.size(), source);
  list.ReadProfiles(s);
  struct TPlanned {
    std::string Note;
    TXYZArray Points;
  };
  std::vector<TPlanned> planned;
  TProfileImport result;
  result.Profiles = list.Count();
  TXYZ base{0, 0, 0};
  for (int i = 0; i < list.Count(); ++i) {
    TProfile& p = list.Item(i);
    p.ParseRawData();
    p.ComputeHeights();
    TPlanned line{p.DateText(), {}};
    std::optional<TXYZ> first;
    TXYZ last{};
    for (int j = 0; j < kProfileBins; ++j) {
      if (p.Height(j) == 0) continue;
      const TXYZ a{j / 100.0, p.Height(j) / 100.0, 0};
      if (!first) first = a;  // the line starts at its first valid bin
      last = a;
      line.Points.push_back(base + (a - *first));
    }
    if (first) base = base + (last - *first);
    planned.push_back(std::move(line));
  }
  // Everything was read: now the street is changed.
  TItemList& lines = street.ItemList(TDesignLineItem::kTag);
  TPointRecord* joint = nullptr;
  for (TPlanned& pl : planned) {
    if (pl.Points.size() < 2) {
      ++result.Skipped;
      continue;
    }
    auto* line = static_cast<TDesignLineItem*>(lines.AddNew());
    line->SetComment(pl.Note);
    for (size_t k = 0; k < pl.Points.size(); ++k) {
      if (k == 0 && joint && SameXYZ(joint->P, pl.Points[0]))
        line->Points.InsertPoint(0, joint);
      else
        line->Points.InsertNewPoint(line->Points.Count(), pl.Points[k]);
    }
    joint = line->Points.Record(line->Points.Count() - 1);
    result.Lines.push_back(line);
  }
  street.SetModified();
  return result;
}

}  // namespace ulitsa
