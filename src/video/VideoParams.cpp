#include "video/VideoParams.h"

#include <cstring>

#include "base/BinaryStream.h"

namespace ulitsa {

namespace {

template <size_t N>
std::array<uint8_t, N * 4> FloatsToBytes(const std::array<double, N>& v) {
  std::array<uint8_t, N * 4> out{};
  for (size_t i = 0; i < N; ++i) {
    const float f = NarrowToFloat(v[i]);
    std::memcpy(out.data() + 4 * i, &f, 4);
  }
  return out;
}

template <size_t N>
std::optional<std::array<double, N>> FloatsFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() != N * 4) return std::nullopt;
  std::array<double, N> v{};
  for (size_t i = 0; i < N; ++i) {
    float f;
    std::memcpy(&f, bytes.data() + 4 * i, 4);
    v[i] = f;
  }
  return v;
}

}  // namespace

TCamParams CamParamsFromDoubles(const std::array<double, 7>& d) { return {d[0], d[1], d[2], d[3], d[4], d[5], d[6]}; }

std::array<double, 7> CamParamsToDoubles(const TCamParams& p) {
  return {p.X, p.Y, p.Z, p.Heading, p.Pitch, p.Roll, p.ViewAngle};
}

std::array<uint8_t, CamParamsSize> CamParamsToBytes(const TCamParams& p) {
  return FloatsToBytes(CamParamsToDoubles(p));
}

std::array<uint8_t, PlatformParamsSize> PlatformParamsToBytes(const TPlatformParams& p) {
  return FloatsToBytes(std::array<double, 6>{p.X, p.Y, p.Z, p.Heading, p.Pitch, p.Roll});
}

std::optional<TCamParams> CamParamsFromBytes(std::span<const uint8_t> bytes) {
  auto v = FloatsFromBytes<7>(bytes);
  if (!v) return std::nullopt;
  return CamParamsFromDoubles(*v);
}

std::optional<TPlatformParams> PlatformParamsFromBytes(std::span<const uint8_t> bytes) {
  auto v = FloatsFromBytes<6>(bytes);
  if (!v) return std::nullopt;
  const auto& d = *v;
  return TPlatformParams{d[0], d[1], d[2], d[3], d[4], d[5]};
}

}  // namespace ulitsa
