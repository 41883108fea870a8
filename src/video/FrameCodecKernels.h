#pragma once
// The heavy steps of frame decoding, each in a reference form (plain C++) and a SIMD form that gives the
// same bytes. Only the frame codec and its tests call these; they trust their arguments.
#include <cstddef>
#include <cstdint>

namespace ulitsa::framekernels {

// A coefficient-major plane of blockCount blocks (blocksPerRow per block row): coefficient k of block b is
// coefficients[k * blockCount + b]. Each block is dequantised by the 64 multipliers, inverse-transformed in
// 16-bit fixed point and stored saturated to 0..255 as 8 rows of 8 bytes at
// picture + (b / blocksPerRow) * 8 * stride + (b % blocksPerRow) * 8.
void DecodeBlocksScalar(const int16_t* coefficients, size_t blockCount, size_t blocksPerRow, const int16_t* multipliers,
                        uint8_t* picture, size_t stride);
void DecodeBlocksSimd(const int16_t* coefficients, size_t blockCount, size_t blocksPerRow, const int16_t* multipliers,
                      uint8_t* picture, size_t stride);
// Blocks first .. blockCount - 1 of such a plane, one at a time with DecodeBlock.
void DecodeBlocksFrom(size_t first, const int16_t* coefficients, size_t blockCount, size_t blocksPerRow,
                      const int16_t* multipliers, uint8_t* picture, size_t stride);
// One block from its 64 raw coefficients in natural order.
void DecodeBlock(const int16_t* raw, const int16_t* multipliers, uint8_t* out, size_t stride);

// Raw 4:2:0 picture (Y, then Cr, then Cb) of w x h, both even -> w * h pixels 0xFFRRGGBB.
void YuvToBitmapScalar(const uint8_t* buffer, int w, int h, uint32_t* pixels);
void YuvToBitmapSimd(const uint8_t* buffer, int w, int h, uint32_t* pixels);

// Sharpens the w x h luma plane in place; strength 0..65535; w a multiple of 8.
void SharpenLumaScalar(uint8_t* luma, int w, int h, int strength);
void SharpenLumaSimd(uint8_t* luma, int w, int h, int strength);

bool HaveSimd();

// Pieces of the reference forms that the SIMD forms use for what is left over at a row's end.
// Pixels x0..x1-1 of two picture rows sharing one chroma row.
void YuvPixelsScalar(const uint8_t* y0, const uint8_t* y1, const uint8_t* cr, const uint8_t* cb, int x0, int x1,
                     uint32_t* p0, uint32_t* p1);
// t[x] = luma[x] * strength / 65536 for one row of w.
void LumaWeights(const uint8_t* luma, int w, int strength, uint8_t* t);
// Sharpening step of row y (row, weights t) and the first step of row y + 1 (next, weights tn), x0..x1-1.
void SharpenPixelsScalar(uint8_t* row, uint8_t* next, const uint8_t* t, const uint8_t* tn, int w, int x0, int x1);

// The inverse transform's table: T[v][n] = round(16384 * sqrt(2) * C_v * cos((2n + 1) * v * pi / 16)).
extern const int16_t kIdctTable[8][4];

}  // namespace ulitsa::framekernels
