// SSE2 forms of the frame decoder's heavy steps. Each gives exactly the bytes of the reference form in
// FrameCodec.cpp: the same 16-bit wrap-around arithmetic, lane for lane.
#include <vector>

#include "video/FrameCodecKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace ulitsa::framekernels {

bool HaveSimd() { return true; }

namespace {

// Eight blocks side by side, one block per 16-bit lane: the coefficient-major plane holds coefficient k of
// consecutive blocks next to each other, so eight blocks load with one instruction per coefficient and
// need no transposition until their pixels are stored.
struct TIdctConstants {
  __m128i T[8][4];
  __m128i M[64];
  __m128i One;
};

// One term of the transform: ((c * t) >> 16 + 1) >> 1 in each lane.
inline __m128i Term(__m128i c, __m128i t, __m128i one) {
  return _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(c, t), one), 1);
}

// The 1-D transform of the eight inputs in[0..7] (in[v] = frequency v), skipping inputs that are zero in
// every lane (they contribute exactly zero). out[n] receives position n.

inline void Idct8(const __m128i* in, unsigned nonZero, const TIdctConstants& k, __m128i* out) {
  __m128i e[4], o[4];
  // Frequency 0 weighs every position alike, and frequency 4 positions 0 and 3, 1 and 2 alike.
  if (nonZero & 1u) {
    e[0] = e[1] = e[2] = e[3] = Term(in[0], k.T[0][0], k.One);
  } else {
    e[0] = e[1] = e[2] = e[3] = _mm_setzero_si128();
  }
  if (nonZero & 0x10u) {
    const __m128i a = Term(in[4], k.T[4][0], k.One), b = Term(in[4], k.T[4][1], k.One);
    e[0] = _mm_add_epi16(e[0], a);
    e[1] = _mm_add_epi16(e[1], b);
    e[2] = _mm_add_epi16(e[2], b);
    e[3] = _mm_add_epi16(e[3], a);
  }
  for (int n = 0; n < 4; ++n) o[n] = _mm_setzero_si128();
  for (int v : {2, 6, 1, 3, 5, 7}) {
    if (!(nonZero & (1u << v))) continue;
    __m128i* acc = (v & 1) ? o : e;
    for (int n = 0; n < 4; ++n) acc[n] = _mm_add_epi16(acc[n], Term(in[v], k.T[v][n], k.One));
  }
  for (int n = 0; n < 4; ++n) {
    out[n] = _mm_add_epi16(e[n], o[n]);
    out[7 - n] = _mm_sub_epi16(e[n], o[n]);
  }
}

inline bool AllZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_setzero_si128())) == 0xFFFF; }

// Eight decoded blocks: r[y * 8 + n] holds pixel (y, n) of block j in lane j. Stores row y of block j at
// dst[j] + y * stride.
inline void StoreEightBlocksRow(const __m128i* r, uint8_t* const* dst, size_t offset) {
  // Pairs (row n, row n+1) interleaved, saturated to bytes: P[i] = (p_{2i}j, p_{2i+1}j) for j = 0..7.
  __m128i p[4];
  for (int i = 0; i < 4; ++i)
    p[i] = _mm_packus_epi16(_mm_unpacklo_epi16(r[2 * i], r[2 * i + 1]), _mm_unpackhi_epi16(r[2 * i], r[2 * i + 1]));
  const __m128i q0 = _mm_unpacklo_epi16(p[0], p[1]);  // blocks 0..3, pixels 0..3
  const __m128i q1 = _mm_unpackhi_epi16(p[0], p[1]);  // blocks 4..7, pixels 0..3
  const __m128i q2 = _mm_unpacklo_epi16(p[2], p[3]);  // blocks 0..3, pixels 4..7
  const __m128i q3 = _mm_unpackhi_epi16(p[2], p[3]);  // blocks 4..7, pixels 4..7
  const __m128i b01 = _mm_unpacklo_epi32(q0, q2);
  const __m128i b23 = _mm_unpackhi_epi32(q0, q2);
  const __m128i b45 = _mm_unpacklo_epi32(q1, q3);
  const __m128i b67 = _mm_unpackhi_epi32(q1, q3);
  const __m128i rows[4] = {b01, b23, b45, b67};
  for (int i = 0; i < 4; ++i) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst[2 * i] + offset), rows[i]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst[2 * i + 1] + offset), _mm_srli_si128(rows[i], 8));
  }
}

}  // namespace

void DecodeBlocksSimd(const int16_t* coefficients, size_t blockCount, size_t blocksPerRow, const int16_t* multipliers,
                      uint8_t* picture, size_t stride) {
  TIdctConstants k;
  for (int v = 0; v < 8; ++v)
    for (int n = 0; n < 4; ++n) k.T[v][n] = _mm_set1_epi16(kIdctTable[v][n]);
  for (int i = 0; i < 64; ++i) k.M[i] = _mm_set1_epi16(multipliers[i]);
  k.One = _mm_set1_epi16(1);

  size_t b = 0;
  size_t row = 0, col = 0;  // of block b
  for (; b + 8 <= blockCount; b += 8) {
    uint8_t* dst[8];
    for (int j = 0; j < 8; ++j) {
      dst[j] = picture + row * 8 * stride + col * 8;
      if (++col == blocksPerRow) {
        col = 0;
        ++row;
      }
    }
    // Pass 1: column x (horizontal frequency u = x) over the vertical frequencies.
    __m128i mid[64];
    unsigned midNonZero = 0;
    for (int x = 0; x < 8; ++x) {
      __m128i in[8];
      unsigned nonZero = 0;
      for (int v = 0; v < 8; ++v) {
        const int c = v * 8 + x;
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + c * blockCount + b));
        in[v] = _mm_mullo_epi16(raw, k.M[c]);
        if (!AllZero(in[v])) nonZero |= 1u << v;
      }
      if (nonZero == 0) {
        for (int n = 0; n < 8; ++n) mid[x * 8 + n] = _mm_setzero_si128();
        continue;
      }
      midNonZero |= 1u << x;
      Idct8(in, nonZero, k, mid + x * 8);
    }
    // Pass 2: column y of the intermediate over the horizontal frequencies; a frequency whose column was all
    // zero in pass 1 gave a zero row.
    __m128i out[8];
    for (int y = 0; y < 8; ++y) {
      __m128i in[8];
      for (int v = 0; v < 8; ++v) in[v] = mid[v * 8 + y];
      Idct8(in, midNonZero, k, out);
      StoreEightBlocksRow(out, dst, y * stride);
    }
  }
  DecodeBlocksFrom(b, coefficients, blockCount, blocksPerRow, multipliers, picture, stride);
}

void YuvToBitmapSimd(const uint8_t* buffer, int w, int h, uint32_t* pixels) {
  const uint8_t* crPlane = buffer + size_t(w) * h;
  const uint8_t* cbPlane = crPlane + size_t(w / 2) * (h / 2);
  const __m128i zero = _mm_setzero_si128();
  const __m128i centre = _mm_set1_epi16(127);
  const __m128i top = _mm_set1_epi16(127);
  const __m128i kR = _mm_set1_epi16(359), kGr = _mm_set1_epi16(183), kGb = _mm_set1_epi16(88), kB = _mm_set1_epi16(454);
  const __m128i alpha = _mm_set1_epi8(-1);
  const int simdWidth = w / 16 * 16;
  for (int y = 0; y < h; y += 2) {
    const uint8_t* cr = crPlane + size_t(y / 2) * (w / 2);
    const uint8_t* cb = cbPlane + size_t(y / 2) * (w / 2);
    const uint8_t* lumaRows[2] = {buffer + size_t(y) * w, buffer + size_t(y + 1) * w};
    uint32_t* outRows[2] = {pixels + size_t(y) * w, pixels + size_t(y + 1) * w};
    for (int x = 0; x < simdWidth; x += 16) {
      auto diff = [&](const uint8_t* plane) {
        const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + x / 2)), zero);
        return _mm_slli_epi16(_mm_min_epi16(_mm_sub_epi16(c, centre), top), 8);
      };
      const __m128i dr = diff(cr), db = diff(cb);
      const __m128i rOff = _mm_mulhi_epi16(dr, kR);
      const __m128i gOff = _mm_add_epi16(_mm_mulhi_epi16(dr, kGr), _mm_mulhi_epi16(db, kGb));
      const __m128i bOff = _mm_mulhi_epi16(db, kB);
      // Each chroma sample covers two pixels.
      const __m128i rLo = _mm_unpacklo_epi16(rOff, rOff), rHi = _mm_unpackhi_epi16(rOff, rOff);
      const __m128i gLo = _mm_unpacklo_epi16(gOff, gOff), gHi = _mm_unpackhi_epi16(gOff, gOff);
      const __m128i bLo = _mm_unpacklo_epi16(bOff, bOff), bHi = _mm_unpackhi_epi16(bOff, bOff);
      for (int r = 0; r < 2; ++r) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lumaRows[r] + x));
        const __m128i yLo = _mm_unpacklo_epi8(luma, zero), yHi = _mm_unpackhi_epi8(luma, zero);
        const __m128i R = _mm_packus_epi16(_mm_add_epi16(yLo, rLo), _mm_add_epi16(yHi, rHi));
        const __m128i G = _mm_packus_epi16(_mm_sub_epi16(yLo, gLo), _mm_sub_epi16(yHi, gHi));
        const __m128i B = _mm_packus_epi16(_mm_add_epi16(yLo, bLo), _mm_add_epi16(yHi, bHi));
        const __m128i bgLo = _mm_unpacklo_epi8(B, G), bgHi = _mm_unpackhi_epi8(B, G);
        const __m128i raLo = _mm_unpacklo_epi8(R, alpha), raHi = _mm_unpackhi_epi8(R, alpha);
        __m128i* o = reinterpret_cast<__m128i*>(outRows[r] + x);
        _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
      }
    }
    if (simdWidth < w) YuvPixelsScalar(lumaRows[0], lumaRows[1], cr, cb, simdWidth, w, outRows[0], outRows[1]);
  }
}

namespace {

// t = luma * strength / 65536 for a padded row: t[-1] = t[0] and t[w] = t[w - 1].
void LumaWeightsPadded(const uint8_t* luma, int w, int strength, uint8_t* t) {
  const __m128i s = _mm_set1_epi16(static_cast<short>(strength));
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 16 <= w; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x));
    const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(v, zero), s);
    const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(v, zero), s);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + x), _mm_packus_epi16(lo, hi));
  }
  if (x < w) LumaWeights(luma + x, w - x, strength, t + x);
  t[-1] = t[0];
  t[w] = t[w - 1];
}

}  // namespace

void SharpenLumaSimd(uint8_t* luma, int w, int h, int strength) {
  if (strength <= 0 || h < 2) return;
  // Rows of weights with one pad byte before and after (and room to spare for whole-vector loads).
  std::vector<uint8_t> bufA(size_t(w) + 32), bufB(size_t(w) + 32);
  uint8_t* t = bufA.data() + 16;
  uint8_t* tn = bufB.data() + 16;
  LumaWeightsPadded(luma, w, strength, t);
  const int simdWidth = w / 16 * 16;
  for (int y = 0; y + 1 < h; ++y) {
    uint8_t* row = luma + size_t(y) * w;
    uint8_t* next = row + w;
    LumaWeightsPadded(next, w, strength, tn);
    for (int x = 0; x < simdWidth; x += 16) {
      auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
      const __m128i tc = load(t + x), tl = load(t + x - 1), tr = load(t + x + 1), tb = load(tn + x);
      __m128i v = load(row + x);
      v = _mm_adds_epu8(_mm_subs_epu8(v, tb), tc);
      v = _mm_adds_epu8(_mm_subs_epu8(v, tl), tc);
      v = _mm_adds_epu8(_mm_subs_epu8(v, tr), tc);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
      const __m128i nv = _mm_adds_epu8(_mm_subs_epu8(load(next + x), tc), tb);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(next + x), nv);
    }
    if (simdWidth < w) SharpenPixelsScalar(row, next, t, tn, w, simdWidth, w);
    std::swap(t, tn);
  }
}

}  // namespace ulitsa::framekernels

#else  // no SSE2: the reference forms stand in

namespace ulitsa::framekernels {

bool HaveSimd() { return false; }

void DecodeBlocksSimd(const int16_t* coefficients, size_t blockCount, size_t blocksPerRow, const int16_t* multipliers,
                      uint8_t* picture, size_t stride) {
  DecodeBlocksScalar(coefficients, blockCount, blocksPerRow, multipliers, picture, stride);
}
void YuvToBitmapSimd(const uint8_t* buffer, int w, int h, uint32_t* pixels) { YuvToBitmapScalar(buffer, w, h, pixels); }
void SharpenLumaSimd(uint8_t* luma, int w, int h, int strength) { SharpenLumaScalar(luma, w, h, strength); }

}  // namespace ulitsa::framekernels

#endif
