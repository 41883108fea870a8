#pragma once
// Camera and mounting parameters of a survey run. Both are stored as 32-bit floats (a camera stream's
// "CamParams" section and ".CamParams" files: 28 bytes; the run's "Platform" section and ".PlatformParams"
// files: 24 bytes) and held as doubles here.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace ulitsa {

struct TCamParams {
  double X = 0;          // offset forward, m
  double Y = 0;          // offset to the left, m
  double Z = 0;          // height, m
  double Heading = 0;    // rad
  double Pitch = 0;      // rad
  double Roll = 0;       // rad
  double ViewAngle = 0;  // horizontal field of view, rad
  bool operator==(const TCamParams&) const = default;
};

struct TPlatformParams {
  double X = 0, Y = 0, Z = 0;               // m
  double Heading = 0, Pitch = 0, Roll = 0;  // rad
  bool operator==(const TPlatformParams&) const = default;
};

inline constexpr size_t CamParamsSize = 28;
inline constexpr size_t PlatformParamsSize = 24;

// The stored floats, in field order. Values beyond the float range are clamped.
std::array<uint8_t, CamParamsSize> CamParamsToBytes(const TCamParams& p);
std::array<uint8_t, PlatformParamsSize> PlatformParamsToBytes(const TPlatformParams& p);
// nullopt unless the bytes are exactly the stored size.
std::optional<TCamParams> CamParamsFromBytes(std::span<const uint8_t> bytes);
std::optional<TPlatformParams> PlatformParamsFromBytes(std::span<const uint8_t> bytes);

// The camera defaults of a stream record: seven doubles in the same order.
TCamParams CamParamsFromDoubles(const std::array<double, 7>& d);
std::array<double, 7> CamParamsToDoubles(const TCamParams& p);

}  // namespace ulitsa
