#pragma once
// Measuring-bar files made by the program itself: sessions of cross profiles as the device writes them,
// for tests, benchmarks and users who want a file to import.
#include <cstdint>
#include <string>
#include <vector>

namespace ulitsa {

// One measurement of the generator.
struct TBarProfile {
  double Date = 45000.5;            // days since 1899-12-30
  double TiltDegrees = 0;           // the bar's tilt, written as tilt records before the first mark
  int TiltRecords = 8;              // how many (each a little off the tilt, as a real sensor is)
  int FirstBin = 0, LastBin = 439;  // the bar's marks run over these bins
  int SamplesPerMark = 6;           // readings between two marks
  int ZeroEvery = 5;                // every n-th reading is a zero reading (0: none)
  double Camber = 40;               // the road's rise at the middle of the bar, in the bins' unit
  double Level = -300;              // the height of the ends, in the bins' unit (negative: readings positive)
};

// The raw device block of a measurement: tilt records, then per bin a mark and its readings, then the
// 14-byte tail the reader never examines. The readings give the camber's arch once the tilt is taken out.
std::vector<uint8_t> MakeBarBlock(const TBarProfile& p);
// The ".profile" file of the measurements: the count, then per measurement its date, size and block.
std::vector<uint8_t> MakeBarFile(const std::vector<TBarProfile>& profiles);
// A session of n profiles along a street, a day's work: dates a minute apart, tilts and cambers varying.
std::vector<TBarProfile> BarSession(int n, uint64_t seed = 1);
// The three BCD bytes of a tilt record for thousandths of a degree (|value| < 100000).
void TiltBytes(int32_t thousandths, uint8_t out[3]);

}  // namespace ulitsa
