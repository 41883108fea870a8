#pragma once
// Textures as plain data: the picture's pixels with the way it is sampled and combined with the vertex
// colour. A renderer uploads a texture when it is first drawn with it, and again after any change
// (Version() tells); the pixels stay here, so every renderer, old or new, can upload its own copy.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ulitsa {

// A picture of Width x Height pixels, rows top-down, four bytes per pixel: R, G, B, A.
struct TRgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;

  TRgbaImage() = default;
  // Every pixel (r, g, b, a).
  TRgbaImage(int width, int height, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0);
  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint8_t* Pixel(int x, int y) { return &Pixels[(static_cast<size_t>(y) * Width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const { return &Pixels[(static_cast<size_t>(y) * Width + x) * 4]; }
  // The pixel as 32-bit ARGB.
  uint32_t Argb(int x, int y) const;
  void SetArgb(int x, int y, uint32_t argb);
};

// Reads a Windows bitmap file (.bmp: 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or with bit
// fields, bottom-up or top-down). The result is opaque (A = 255). A file that is not such a bitmap, or
// is cut short, raises EUlitsaError naming the file.
TRgbaImage ReadBmpFile(const std::filesystem::path& path);
TRgbaImage ReadBmp(const uint8_t* data, size_t size, const std::string& source);

class TTextureSurface;
class TdxRenderer;

// Told when a texture is destroyed, so that a renderer can drop its uploaded copy.
class ITextureListener {
 public:
  virtual ~ITextureListener() = default;
  virtual void TextureDestroyed(const TTextureSurface* texture) = 0;
};

class TTextureSurface {
 public:
  // Sampling filters.
  static constexpr uint8_t FilterPoint = 0, FilterLinear = 1;
  // Addressing of texture coordinates outside 0..1.
  static constexpr uint8_t AddressWrap = 0, AddressClamp = 1;
  // Colour arguments of the texture stage.
  static constexpr uint8_t ArgTexture = 0, ArgVertexColor = 1;
  // Colour operations of the texture stage: arg1 + arg2, arg1, arg1 + arg2 - 0.5, arg1 * arg2, twice
  // and four times arg1 * arg2 (every result clamped to 0..1). The drawn alpha is always the texture's.
  static constexpr uint8_t OpAdd = 0, OpSelectArg1 = 1, OpAddSigned = 2, OpModulate = 3, OpModulate2x = 4,
                           OpModulate4x = 5;

  // Defaults: linear filters, wrapping, both arguments the texture, select argument 1, white is
  // transparent; no picture.
  TTextureSurface();
  virtual ~TTextureSurface();
  TTextureSurface(const TTextureSurface&) = delete;
  TTextureSurface& operator=(const TTextureSurface&) = delete;

  uint8_t MinFilter = FilterLinear;
  uint8_t MagFilter = FilterLinear;
  uint8_t AddressU = AddressWrap;
  uint8_t AddressV = AddressWrap;
  uint8_t ColorArg1 = ArgTexture;
  uint8_t ColorArg2 = ArgTexture;
  uint8_t ColorOp = OpSelectArg1;
  // Every texel of the picture is opaque (A = 255), as the decoded frames of a survey run are: with no
  // colour key and no padding a renderer may draw it without blending, which changes no pixel.
  bool Opaque = false;
  bool DrawsOpaque() const { return Opaque && UploadsAsIs(); }

  // Reads a bitmap file (ReadBmpFile) and assigns it.
  void LoadFromFile(const std::filesystem::path& path);
  // Takes the picture; an empty one (width or height 0) changes nothing.
  void Assign(const TRgbaImage& image);
  // Takes a picture of 32-bit 0xAARRGGBB pixels as they lie in memory (the bytes B, G, R, A), without
  // converting them: Image() then holds B, G, R, A bytes. The buffer of the last picture of the same size
  // is reused. An empty one changes nothing.
  void AssignBgra(int width, int height, const uint32_t* pixels);
  // The picture, in the byte order ByteOrder() tells.
  const TRgbaImage& Image() const { return Image_; }
  enum class TByteOrder : uint8_t { Rgba, Bgra };
  TByteOrder ByteOrder() const { return ByteOrder_; }
  // UploadImage() would give Image() itself, bytes in ByteOrder() (no colour key, no padding): a renderer
  // may upload the picture as it is.
  bool UploadsAsIs() const;

  // Pixels whose RGB equals the key become transparent (alpha 0), every other pixel opaque.
  void SetColorKey(uint8_t r, uint8_t g, uint8_t b);
  // Keeps the picture's own alpha instead of a colour key.
  void SetNoColorKey();
  // 0x00RRGGBB, or nothing when the picture's alpha is kept.
  std::optional<uint32_t> ColorKey() const { return ColorKey_; }

  // The texture is made width x height with the picture in its top-left corner and the rest
  // transparent; 0 for either uses the picture's size. A forced size smaller than the picture counts
  // as the picture's size.
  void SetForcedSize(int width, int height);
  int TextureWidth() const;
  int TextureHeight() const;

  // The pixels a renderer uploads: TextureWidth() x TextureHeight(), R, G, B, A, the colour key applied.
  TRgbaImage UploadImage() const;
  // Changes whenever UploadImage() would give other pixels.
  uint64_t Version() const { return Version_; }

  // Selects this texture on the renderer for the drawing that follows (the renderer's SetTexture).
  void Bind(TdxRenderer& renderer) const;

  // Every texture that exists, in creation order.
  static const std::vector<TTextureSurface*>& AllTextures();
  static void AddListener(ITextureListener* listener);
  static void RemoveListener(ITextureListener* listener);

 private:
  void Changed() { ++Version_; }

  TRgbaImage Image_;
  TByteOrder ByteOrder_ = TByteOrder::Rgba;
  std::optional<uint32_t> ColorKey_ = 0xFFFFFFu;
  int ForcedWidth_ = 0;
  int ForcedHeight_ = 0;
  uint64_t Version_ = 1;
};

}  // namespace ulitsa
