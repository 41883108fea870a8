#pragma once
// A minimal PNG writer: 8-bit RGB or RGBA, every row with filter 0, the image data in zlib stored
// (uncompressed) blocks. Files are larger than a compressing writer's but every PNG reader takes them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace ulitsa {

// CRC-32 of PNG chunks and zip (polynomial 0xEDB88320); pass the previous result to continue a running one.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0);
// Adler-32 of zlib streams; pass the previous result to continue a running one.
uint32_t Adler32(std::span<const uint8_t> data, uint32_t adler = 1);

// A PNG of width x height pixels of `channels` bytes (3: R, G, B; 4: R, G, B, A), rows top to bottom.
// Raises EUlitsaError naming "EncodePng" for an empty or oversized image, other channel counts, or pixels
// of another size than width * height * channels.
std::vector<uint8_t> EncodePng(int width, int height, int channels, std::span<const uint8_t> pixels);
// The same written to a file (through a temporary file beside it).
void WritePngFile(const std::filesystem::path& path, int width, int height, int channels,
                  std::span<const uint8_t> pixels);

}  // namespace ulitsa
