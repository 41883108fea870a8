/*
 * Builds a PNG in memory and hands the bytes to WriteFileAtomic. EncodePng checks its arguments,
 * puts a filter byte before each row, wraps the rows in a zlib stream of uncompressed blocks and
 * frames the result with PutChunk. Crc32 protects each chunk, Adler32 the row data inside the
 * stream.
 */
#include "base/PngWriter.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/BinaryStream.h"
#include "base/Error.h"

namespace ulitsa {

namespace {

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Shifts the eight bits of n through the polynomial in advance, so that Crc32 can take a
      // whole byte per step.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so it starts here.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, Crc32(std::span<const uint8_t>(out).subspan(start)));
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc) {
  const auto& table = CrcTable();
  // This inversion undoes the one that ended the previous call, so Crc32(b, Crc32(a)) equals the
  // CRC of a followed by b.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (uint8_t b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(std::span<const uint8_t> data, uint32_t adler) {
  constexpr uint32_t kMod = 65521;
  constexpr size_t kRun = 5552;  // the most bytes before the sums can overflow 32 bits
  // The low half sums the bytes, the high half sums those sums. Starting from 1, the single byte
  // 97 gives 98 in both halves: 0x00620062.
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (size_t i = 0; i < data.size();) {
    const size_t end = std::min(data.size(), i + kRun);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(int width, int height, int channels, std::span<const uint8_t> pixels) {
  if (channels != 3 && channels != 4)
    throw EUlitsaError("EncodePng: " + std::to_string(channels) + " channels (3 or 4 are written)");
  // The image data must fit the 31-bit length of one chunk.
  if (width < 1 || height < 1 || (uint64_t(width) * channels + 1) * uint64_t(height) > 0x7F000000ull)
    throw EUlitsaError("EncodePng: an image of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels cannot be written");
  const size_t row = size_t(width) * channels;
  // The exact match is what lets the row copies below index pixels without further tests.
  if (pixels.size() != row * size_t(height))
    throw EUlitsaError("EncodePng: " + std::to_string(pixels.size()) + " bytes of pixels for " + std::to_string(width) +
                       "x" + std::to_string(height) + "x" + std::to_string(channels));

  std::vector<uint8_t> raw;  // each row: filter byte 0, then its pixels
  raw.reserve((row + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
               pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)));
  }
  // zlib: header (deflate, 32 KB window, no dictionary, fastest level), stored blocks of at most 65535
  // bytes, Adler-32 of the data.
  std::vector<uint8_t> z{0x78, 0x01};
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  size_t at = 0;
  // A stored block is a flag byte (1 on the last block), then the length and its complement, low
  // byte first: a last block of ten bytes starts 01 0A 00 F5 FF. raw is not empty here, as width
  // and height are at least 1, so at least one block is written.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // The checksum is taken over the rows without the block headers, and unlike the block lengths it
  // goes high byte first.
  PutBE32(z, Adler32(raw));

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE32(ihdr, static_cast<uint32_t>(width));
  PutBE32(ihdr, static_cast<uint32_t>(height));
  // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter method and interlace,
  // all 0.
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

void WritePngFile(const std::filesystem::path& path, int width, int height, int channels,
                  std::span<const uint8_t> pixels) {
  WriteFileAtomic(path, EncodePng(width, height, channels, pixels));
}

}  // namespace ulitsa
