#pragma once
// Cross-profile measurements of the measuring bar (".profile" files) and their import as design lines.
//
// A file holds measurements, each its date and the device's raw record block. A block's records give the
// marks (bar positions, in bins of 1 cm), the sensor's readings between them and the bar's tilt; from them
// come 440 height bins, and each measurement becomes a design line whose points are its bins, the lines
// laid end to start one after another.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/BinaryStream.h"

namespace ulitsa {

class TStreetStructure;
class TDesignLineItem;

inline constexpr int kProfileBins = 440;

// Subtracted from every bin mean that is not 0; multiples of 0.1 in the bins' unit.
const std::array<double, kProfileBins>& ProfileCalibration();

class TProfile {
 public:
  double ProfileDate = 0;  // days since 1899-12-30
  std::vector<uint8_t> RawData;
  std::vector<int16_t> MarkPositions;
  std::vector<uint16_t> Samples;      // the readings, zero readings left out
  std::vector<int32_t> MarkSamples;   // per mark: the number of samples read before it
  std::vector<int32_t> TiltReadings;  // thousandths of a degree (five digits need more than 16 bits)
  float Tilt = 0;                     // radians
  std::array<float, kProfileBins> Heights{};

  // Fills the marks, samples and tilt from RawData. A tilt record whose five digits are not all decimal
  // raises EUlitsaError.
  void ParseRawData();
  // Fills Heights from what ParseRawData found.
  void ComputeHeights();
  // "2024.05.07. 13:04:05": the year without leading zeros, then month, day, hours, minutes, seconds. Empty
  // for a date outside the years 1 to 9999 or one that is not a number.
  std::string DateText() const;
  int HeightCount() const { return kProfileBins; }
  float Height(int i) const { return Heights[static_cast<size_t>(i)]; }
};

class TProfileList {
 public:
  // A profile holding a copy of the bytes, dated now.
  TProfile& Add(const uint8_t* raw, size_t size);
  int Count() const { return static_cast<int>(Profiles.size()); }
  TProfile& Item(int i) { return *Profiles[static_cast<size_t>(i)]; }
  // The count, then per measurement its date (8-byte float), the block size (int32) and the block. A count
  // or a size that does not fit in what remains raises EUlitsaError; the profiles read before stay.
  void ReadProfiles(TReadStream& s);

 private:
  std::vector<std::unique_ptr<TProfile>> Profiles;
};

// What an import made.
struct TProfileImport {
  std::vector<TDesignLineItem*> Lines;
  int Profiles = 0;
  int Skipped = 0;  // profiles with fewer than two valid bins: no line
};

// Reads a whole ".profile" image, parses and computes every profile, and only then adds one design line per
// profile to the street: its note the profile's date, its points (j / 100, Heights[j] / 100) of the bins
// that hold a height, moved so that it starts where the previous line ended (sharing that point with it).
// Any error of reading or parsing raises EUlitsaError before the street is touched.
TProfileImport ImportProfiles(TStreetStructure& street, const std::vector<uint8_t>& file, const std::string& source);

}  // namespace ulitsa
