/*
 * Decodes Windows bitmaps into top-down R, G, B, A pixels and keeps the pictures of textures in
 * plain memory until a renderer fetches them. A file goes through ReadBmpFile and ReadBmp into
 * Assign, which replaces the picture and raises the version; UploadImage later derives the padded,
 * colour-keyed copy without touching the stored picture. Textures and their listeners stand in two
 * process-wide lists without a lock, so creating, destroying and registering them must not run on
 * several threads at once.
 */
#include "render/Texture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "render/Renderer.h"

namespace ulitsa {

// ---- pictures ----

TRgbaImage::TRgbaImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    : Width(std::max(width, 0)), Height(std::max(height, 0)) {
  // The cast comes first so that the product is computed in size_t; negative sides have already
  // become 0 and give an empty buffer.
  Pixels.resize(static_cast<size_t>(Width) * Height * 4);
  for (size_t i = 0; i < Pixels.size(); i += 4) {
    Pixels[i] = r;
    Pixels[i + 1] = g;
    Pixels[i + 2] = b;
    Pixels[i + 3] = a;
  }
}

// Takes the bytes to be R, G, B, A. On a picture stored through AssignBgra, red and blue come out
// exchanged.
uint32_t TRgbaImage::Argb(int x, int y) const {
  const uint8_t* p = Pixel(x, y);
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
         p[2];
}

void TRgbaImage::SetArgb(int x, int y, uint32_t argb) {
  uint8_t* p = Pixel(x, y);
  p[0] = static_cast<uint8_t>(argb >> 16);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb);
  p[3] = static_cast<uint8_t>(argb >> 24);
}

namespace {

// Bitmaps larger than this on a side, or in all, are refused rather than allocated.
constexpr int64_t kMaxBmpSide = 32768;
// 2^26 pixels are 256 MiB at four bytes each, so a picture may reach 32768 on one side but then at
// most 2048 on the other.
constexpr int64_t kMaxBmpPixels = int64_t{1} << 26;

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;

// Joined byte by byte, so the fields may lie at odd addresses and the host's byte order does not
// matter.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// One channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
  // For mask 0x7C00 Shift becomes 10 and Max 31, the largest value the field can hold.
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  explicit TChannel(uint32_t mask) : Mask(mask) {
    // countr_zero(0) is 32, and shifting a 32-bit value that far is undefined. Max stays 0, which
    // makes Get return 0 for an absent channel.
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  uint8_t Get(uint32_t px) const {
    if (Max == 0) return 0;
    const uint32_t v = (px & Mask) >> Shift;
    // Adding Max / 2 rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, and 31 gives 255.
    // The product needs 64 bits because a mask may span up to 32 bits.
    return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + Max / 2) / Max);
  }
};

}  // namespace

// Each length is checked before the bytes it covers are read, so a new field needs its own check
// or must lie within one already made. Nothing is allocated for the pixels until the size limits
// and the row data have been verified.
TRgbaImage ReadBmp(const uint8_t* data, size_t size, const std::string& source) {
  // It always throws; the picture as return type merely lets callers write "return fail(...)".
  const auto fail = [&](const std::string& what) -> TRgbaImage {
    throw EUlitsaError("ReadBmp: " + source + ": " + what);
  };
  // 26 bytes are the 14-byte file header plus the smallest information header of 12, enough for
  // every field read in the 12-byte branch below.
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return fail("not a BMP picture");
  const uint32_t offBits = Le32(data + 10);
  const uint32_t dibSize = Le32(data + 14);
  int64_t width = 0, height = 0;
  int bpp = 0;
  uint32_t compression = kBiRgb, colorsUsed = 0;
  size_t paletteEntry = 4;
  size_t afterHeader = 14 + static_cast<size_t>(dibSize);
  if (dibSize == 12) {
    width = Le16(data + 18);
    height = Le16(data + 20);
    bpp = Le16(data + 24);
    paletteEntry = 3;
  } else if (dibSize >= 40 && dibSize <= 1024) {
    if (size < 14 + 40) return fail("cut short");
    // Both sides are signed here; a negative height marks rows stored top-down, while a negative
    // width is refused below.
    width = static_cast<int32_t>(Le32(data + 18));
    height = static_cast<int32_t>(Le32(data + 22));
    bpp = Le16(data + 28);
    compression = Le32(data + 30);
    colorsUsed = Le32(data + 46);
  } else {
    return fail("unknown header");
  }
  if (afterHeader > size) return fail("cut short");
  const bool topDown = height < 0;
  // Negated in 64 bits, so even -2^31 has a positive counterpart and reaches the size check.
  height = height < 0 ? -height : height;
  if (width <= 0 || height <= 0 || width > kMaxBmpSide || height > kMaxBmpSide || width * height > kMaxBmpPixels)
    return fail("bad size " + std::to_string(width) + " x " + std::to_string(height));
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return fail("unsupported " + std::to_string(bpp) + " bits per pixel");
  if (!(compression == kBiRgb || (compression == kBiBitfields && (bpp == 16 || bpp == 32))))
    return fail("unsupported compression " + std::to_string(compression));

  // Bit fields: in the header from version 4 on, else three masks right after a 40-byte header.
  uint32_t masks[3] = {0, 0, 0};
  if (bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
  if (compression == kBiBitfields) {
    const size_t at = 14 + 40;
    // The masks occupy bytes 54 to 65, whether they belong to a longer header or follow a 40-byte
    // one.
    if (at + 12 > size) return fail("cut short");
    for (int i = 0; i < 3; ++i) masks[i] = Le32(data + at + 4 * i);
    if (dibSize == 40) afterHeader += 12;
  }

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0 stands for the full 2^bpp entries. The cap at 256 bounds a wild count before it
    // is multiplied.
    size_t count = colorsUsed != 0 ? colorsUsed : size_t{1} << bpp;
    count = std::min<size_t>(count, 256);
    if (afterHeader + count * paletteEntry > size) return fail("cut short");
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = data + afterHeader + i * paletteEntry;
      // Entries are stored B, G, R; a fourth byte, where there is one, is ignored and the colour
      // made opaque.
      palette.push_back(0xFF000000u | static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0]);
    }
  }

  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes.
  const size_t rowBytes = static_cast<size_t>((width * bpp + 31) / 32) * 4;
  // The first test keeps the subtraction from wrapping, and dividing instead of multiplying avoids
  // an overflow. After this every row lies wholly inside the data, which the loops below rely on.
  if (offBits > size || (size - offBits) / rowBytes < static_cast<size_t>(height)) return fail("cut short");

  TRgbaImage out(static_cast<int>(width), static_cast<int>(height), 0, 0, 0, 255);
  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = data + offBits + static_cast<size_t>(row) * rowBytes;
    // In a bottom-up file the first stored row is the lowest: with height 10, row 0 goes to y = 9.
    const int y = static_cast<int>(topDown ? row : height - 1 - row);
    for (int x = 0; x < width; ++x) {
      uint32_t argb = 0xFF000000u;
      if (bpp <= 8) {
        const int perByte = 8 / bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 0 shifts by 7.
        const int shift = 8 - bpp * (x % perByte + 1);
        const size_t index = (src[x / perByte] >> shift) & ((1u << bpp) - 1);
        // A pixel may name an entry beyond a short palette; it becomes opaque black instead of
        // reading past the end.
        argb = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        const uint8_t* p = src + x * 3;
        argb |= static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
      } else {
        const uint32_t px = bpp == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
        argb |= static_cast<uint32_t>(red.Get(px)) << 16 | static_cast<uint32_t>(green.Get(px)) << 8 | blue.Get(px);
      }
      out.SetArgb(x, y, argb);
    }
  }
  return out;
}

TRgbaImage ReadBmpFile(const std::filesystem::path& path) {
  TReadStream s = TReadStream::FromFile(path);
  return ReadBmp(s.Data(), s.Size(), path.string());
}

// ---- textures ----

namespace {
// A function-local static exists from its first use, so a texture that is itself a static object
// can register during start-up, and the list outlives it.
std::vector<TTextureSurface*>& TextureList() {
  static std::vector<TTextureSurface*> list;
  return list;
}
std::vector<ITextureListener*>& ListenerList() {
  static std::vector<ITextureListener*> list;
  return list;
}
}  // namespace

TTextureSurface::TTextureSurface() { TextureList().push_back(this); }

// The texture leaves the list before the listeners hear of it, so AllTextures() no longer shows it
// to them. Parts of derived classes are already gone by then, but the members of this class still
// exist.
TTextureSurface::~TTextureSurface() {
  auto& list = TextureList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // A listener may remove itself while being told.
  const std::vector<ITextureListener*> listeners = ListenerList();
  for (ITextureListener* l : listeners) l->TextureDestroyed(this);
}

// This is the live list: creating or destroying a texture while iterating over it invalidates the
// iterators.
const std::vector<TTextureSurface*>& TTextureSurface::AllTextures() { return TextureList(); }

// Adding a listener twice has no effect, so one removal is enough and it is told once per texture.
void TTextureSurface::AddListener(ITextureListener* listener) {
  auto& list = ListenerList();
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void TTextureSurface::RemoveListener(ITextureListener* listener) {
  auto& list = ListenerList();
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void TTextureSurface::LoadFromFile(const std::filesystem::path& path) { Assign(ReadBmpFile(path)); }

// Resets the byte order too, since an earlier AssignBgra may have left it at Bgra. Opaque is not
// updated; whoever assigns the picture must keep it true to the pixels.
void TTextureSurface::Assign(const TRgbaImage& image) {
  if (image.Empty()) return;
  Image_ = image;
  ByteOrder_ = TByteOrder::Rgba;
  Changed();
}

void TTextureSurface::AssignBgra(int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0) return;
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  Image_.Width = width;
  Image_.Height = height;
  // Resizing to the same length keeps the allocation. The caller's buffer must hold width x height
  // pixels and may be released after the call.
  Image_.Pixels.resize(bytes);
  std::memcpy(Image_.Pixels.data(), pixels, bytes);
  ByteOrder_ = TByteOrder::Bgra;
  Changed();
}

// False for a new texture even with a picture, because the white colour key is set by default;
// SetNoColorKey has to be called first. The byte order does not count here, so the uploader must
// honour ByteOrder().
bool TTextureSurface::UploadsAsIs() const {
  return !ColorKey_ && !Image_.Empty() && TextureWidth() == Image_.Width && TextureHeight() == Image_.Height;
}

void TTextureSurface::SetColorKey(uint8_t r, uint8_t g, uint8_t b) {
  ColorKey_ = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  Changed();
}

void TTextureSurface::SetNoColorKey() {
  ColorKey_.reset();
  Changed();
}

void TTextureSurface::SetForcedSize(int width, int height) {
  ForcedWidth_ = std::max(width, 0);
  ForcedHeight_ = std::max(height, 0);
  Changed();
}

// Both forced sides must be positive to count. For a 100 x 50 picture, 128 x 0 gives 100 x 50,
// while 128 x 32 gives 128 x 50.
int TTextureSurface::TextureWidth() const {
  return ForcedWidth_ > 0 && ForcedHeight_ > 0 ? std::max(ForcedWidth_, Image_.Width) : Image_.Width;
}

int TTextureSurface::TextureHeight() const {
  return ForcedWidth_ > 0 && ForcedHeight_ > 0 ? std::max(ForcedHeight_, Image_.Height) : Image_.Height;
}

TRgbaImage TTextureSurface::UploadImage() const {
  // Starts as all zeros, so whatever the picture does not cover stays transparent.
  TRgbaImage out(TextureWidth(), TextureHeight());
  for (int y = 0; y < Image_.Height; ++y) {
    // Copied row by row because the padded rows may be longer than those of the picture.
    std::memcpy(out.Pixel(0, y), Image_.Pixel(0, y), static_cast<size_t>(Image_.Width) * 4);
    // The swap has to come before the key test, which compares in R, G, B order.
    if (ByteOrder_ == TByteOrder::Bgra)
      for (int x = 0; x < Image_.Width; ++x) std::swap(out.Pixel(x, y)[0], out.Pixel(x, y)[2]);
    if (!ColorKey_) continue;
    for (int x = 0; x < Image_.Width; ++x) {
      uint8_t* p = out.Pixel(x, y);
      const uint32_t rgb = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      // With a key set, the picture's own alpha is discarded, partial transparency included.
      p[3] = rgb == *ColorKey_ ? 0 : 255;
    }
  }
  return out;
}

void TTextureSurface::Bind(TdxRenderer& renderer) const { renderer.SetTexture(this); }

}  // namespace ulitsa
