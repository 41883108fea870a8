#include "profile/BarFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/BinaryStream.h"
#include "profile/Profile.h"

namespace ulitsa {

void TiltBytes(int32_t thousandths, uint8_t out[3]) {
  uint32_t digits = 0;
  uint32_t a = static_cast<uint32_t>(thousandths < 0 ? -thousandths : thousandths) % 100000;
  for (int shift = 0; shift < 20; shift += 4, a /= 10) digits |= (a % 10) << shift;
  if (thousandths < 0) digits |= 0xDu << 20;
  out[0] = static_cast<uint8_t>(digits);
  out[1] = static_cast<uint8_t>(digits >> 8);
  out[2] = static_cast<uint8_t>(digits >> 16);
}

std::vector<uint8_t> MakeBarBlock(const TBarProfile& p) {
  std::vector<uint8_t> b;
  const auto put16 = [&b](uint8_t type, int v) {
    b.push_back(type);
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  const int32_t tilt = static_cast<int32_t>(std::lround(p.TiltDegrees * 1000));
  for (int k = 0; k < p.TiltRecords; ++k) {
    uint8_t t[3];
    TiltBytes(tilt + (k % 3 - 1) * 5, t);  // a little noise about the tilt
    b.insert(b.end(), {0x33, t[0], t[1], t[2], 0, 0, 0});
  }
  const double tiltSin = std::sin(p.TiltDegrees * std::numbers::pi / 180);
  const double span = std::max(1, p.LastBin - p.FirstBin);
  int reading = 0;
  for (int bin = p.FirstBin; bin <= p.LastBin; ++bin) {
    put16(0x11, bin);
    if (bin == p.LastBin) break;  // the last mark closes the last bin
    for (int k = 0; k < p.SamplesPerMark; ++k) {
      if (p.ZeroEvery > 0 && ++reading % p.ZeroEvery == 0) put16(0x22, 0);
      const double pos = bin + static_cast<double>(k) / p.SamplesPerMark;
      const double u = (pos - p.FirstBin) / span;
      // The height the bin should show, plus the calibration that the reader takes away again.
      const double h = p.Level + p.Camber * 4 * u * (1 - u) + ProfileCalibration()[static_cast<size_t>(bin)];
      // v = -S / 16384 * 500 - sin(tilt) * pos * 10, solved for the reading S.
      const double s = -(h + tiltSin * pos * 10) * 16384 / 500;
      put16(0x22, static_cast<int>(std::clamp(std::lround(s), 1L, 65535L)));
    }
  }
  b.insert(b.end(), 14, 0);
  return b;
}

std::vector<uint8_t> MakeBarFile(const std::vector<TBarProfile>& profiles) {
  TWriteStream w;
  w.WriteInt32(static_cast<int32_t>(profiles.size()));
  for (const TBarProfile& p : profiles) {
    const std::vector<uint8_t> block = MakeBarBlock(p);
    w.WriteBytes(&p.Date, 8);
    w.WriteInt32(static_cast<int32_t>(block.size()));
    w.WriteBytes(block.data(), block.size());
  }
  return w.TakeBytes();
}

std::vector<TBarProfile> BarSession(int n, uint64_t seed) {
  std::vector<TBarProfile> out;
  uint64_t state = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
  };
  for (int i = 0; i < n; ++i) {
    TBarProfile p;
    p.Date = 45000 + 9.0 / 24 + i / 1440.0;
    p.TiltDegrees = (next() - 0.5) * 4;
    p.Camber = 20 + next() * 40;
    p.Level = -250 - next() * 100;
    p.FirstBin = static_cast<int>(next() * 10);
    p.LastBin = 430 + static_cast<int>(next() * 10);
    out.push_back(p);
  }
  return out;
}

}  // namespace ulitsa
