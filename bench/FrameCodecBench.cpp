// Decoding a 640 x 480 survey frame (small-int unpacking, inverse transform, colour conversion and the
// sharpening the video view applies), against libjpeg-turbo decoding a baseline 4:2:0 JPEG of the same
// picture at the quality that keeps the same PSNR, in the same run.
//
// BM_Jpeg runs first and leaves its time per frame; every frame benchmark after it reports
// `x_jpeg`, its own time per frame over libjpeg-turbo's. The step benchmarks show where the time goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "video/FrameCodec.h"
#include "video/FrameCodecKernels.h"
#include "video/FrameEncoder.h"
#include "video/SyntheticImages.h"

#ifdef ULITSA_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

using namespace ulitsa;

namespace {

constexpr int kW = 640, kH = 480, kQuality = 2, kSharpness = 20;

struct TFixture {
  TFrameImage Source = testing::RoadScene(kW, kH);
  std::vector<uint8_t> Frame = TBrelPegEncoder(kW, kH, kQuality).PackImage(Source);
  double Psnr = testing::Psnr(Source, TBrelPegCoder(kW, kH, kQuality).DecodeFrame(Frame));
  std::vector<uint8_t> Jpeg;
  int JpegQuality = 0;
  double JpegPsnr = 0;
  double JpegSecondsPerFrame = 0;
};

#ifdef ULITSA_HAVE_TURBOJPEG
std::vector<uint8_t> CompressJpeg(const TFrameImage& img, int quality) {
  tjhandle h = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (tjCompress2(h, reinterpret_cast<const unsigned char*>(img.Pixels.data()), img.Width, 0, img.Height, TJPF_BGRX,
                  &out, &size, TJSAMP_420, quality, 0) != 0)
    throw std::runtime_error(tjGetErrorStr2(h));
  std::vector<uint8_t> bytes(out, out + size);
  tjFree(out);
  tjDestroy(h);
  return bytes;
}

void DecompressJpeg(tjhandle h, const std::vector<uint8_t>& jpeg, TFrameImage& out) {
  if (tjDecompress2(h, jpeg.data(), jpeg.size(), reinterpret_cast<unsigned char*>(out.Pixels.data()), kW, 0, kH,
                    TJPF_BGRX, 0) != 0)
    throw std::runtime_error(tjGetErrorStr2(h));
}
#endif

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture x;
#ifdef ULITSA_HAVE_TURBOJPEG
    // The JPEG quality whose PSNR comes nearest to the frame's.
    tjhandle h = tjInitDecompress();
    TFrameImage out(kW, kH);
    double bestGap = 1e9;
    for (int q = 50; q <= 100; ++q) {
      std::vector<uint8_t> jpeg = CompressJpeg(x.Source, q);
      DecompressJpeg(h, jpeg, out);
      const double psnr = testing::Psnr(x.Source, out);
      if (std::abs(psnr - x.Psnr) < bestGap) {
        bestGap = std::abs(psnr - x.Psnr);
        x.Jpeg = std::move(jpeg);
        x.JpegQuality = q;
        x.JpegPsnr = psnr;
      }
    }
    tjDestroy(h);
#endif
    return x;
  }();
  return f;
}

using TClock = std::chrono::steady_clock;

void ReportFrame(benchmark::State& state, TClock::time_point start, size_t bytes) {
  const double perFrame = std::chrono::duration<double>(TClock::now() - start).count() / state.iterations();
  state.counters["frame_bytes"] = double(bytes);
  state.counters["psnr_dB"] = Fixture().Psnr;
  if (Fixture().JpegSecondsPerFrame > 0) state.counters["x_jpeg"] = perFrame / Fixture().JpegSecondsPerFrame;
  state.SetItemsProcessed(state.iterations());
}

void BM_Jpeg(benchmark::State& state) {
#ifdef ULITSA_HAVE_TURBOJPEG
  TFixture& f = Fixture();
  tjhandle h = tjInitDecompress();
  TFrameImage out(kW, kH);
  const auto start = TClock::now();
  for (auto _ : state) {
    DecompressJpeg(h, f.Jpeg, out);
    benchmark::DoNotOptimize(out.Pixels.data());
  }
  f.JpegSecondsPerFrame = std::chrono::duration<double>(TClock::now() - start).count() / state.iterations();
  tjDestroy(h);
  state.counters["frame_bytes"] = double(f.Jpeg.size());
  state.counters["psnr_dB"] = f.JpegPsnr;
  state.counters["jpeg_quality"] = f.JpegQuality;
  state.SetItemsProcessed(state.iterations());
#else
  state.SkipWithError("built without libjpeg-turbo (libturbojpeg0-dev)");
#endif
}
BENCHMARK(BM_Jpeg)->Unit(benchmark::kMicrosecond);

// The whole decode as the video view does it: frame block -> sharpened 32-bit image.
void BM_Frame(benchmark::State& state, TCodecPath path) {
  TFixture& f = Fixture();
  TBrelPegCoder coder(kW, kH, kQuality);
  coder.SetPath(path);
  TFrameImage out;
  coder.DecodeFrame(f.Frame, kSharpness, out);
  const auto start = TClock::now();
  for (auto _ : state) {
    coder.DecodeFrame(f.Frame, kSharpness, out);
    benchmark::DoNotOptimize(out.Pixels.data());
  }
  ReportFrame(state, start, f.Frame.size());
}
BENCHMARK_CAPTURE(BM_Frame, simd, TCodecPath::Simd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, scalar, TCodecPath::Scalar)->Unit(benchmark::kMicrosecond);

// The steps one by one, on the SIMD path.
void BM_StepUnpack(benchmark::State& state) {
  TFixture& f = Fixture();
  std::vector<int16_t> plane(size_t(kW) * kH);
  const int32_t length = *reinterpret_cast<const int32_t*>(f.Frame.data());
  const std::span<const uint8_t> y(f.Frame.data() + 4, size_t(length));
  for (auto _ : state) benchmark::DoNotOptimize(UnPackSmallInts(plane, y));
  state.SetBytesProcessed(state.iterations() * int64_t(length));
}
BENCHMARK(BM_StepUnpack)->Unit(benchmark::kMicrosecond);

void BM_StepTransform(benchmark::State& state) {
  TFixture& f = Fixture();
  std::vector<int16_t> plane(size_t(kW) * kH);
  const int32_t length = *reinterpret_cast<const int32_t*>(f.Frame.data());
  UnPackSmallInts(plane, std::span<const uint8_t>(f.Frame.data() + 4, size_t(length)));
  const std::array<int16_t, 64> m = TBrelPegCoder::MultipliersFor(kQuality);
  std::vector<uint8_t> picture(size_t(kW) * kH);
  for (auto _ : state) {
    framekernels::DecodeBlocksSimd(plane.data(), plane.size() / 64, kW / 8, m.data(), picture.data(), kW);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_StepTransform)->Unit(benchmark::kMicrosecond);

// The frame decoded into a raw picture, the input of the last two steps.
std::vector<uint8_t> RawPicture() {
  TBrelPegCoder coder(kW, kH, kQuality);
  std::vector<uint8_t> raw(coder.ImageSize());
  coder.UnPackImage(raw, Fixture().Frame);
  return raw;
}

void BM_StepColour(benchmark::State& state) {
  const std::vector<uint8_t> raw = RawPicture();
  TFrameImage out;
  for (auto _ : state) {
    YuvToBitmap(out, raw, kW, kH);
    benchmark::DoNotOptimize(out.Pixels.data());
  }
}
BENCHMARK(BM_StepColour)->Unit(benchmark::kMicrosecond);

void BM_StepSharpen(benchmark::State& state) {
  std::vector<uint8_t> raw = RawPicture();
  const int strength = SharpnessToStrength(kSharpness);
  for (auto _ : state) {
    SharpenLuma(raw, kW, kH, strength);
    benchmark::DoNotOptimize(raw.data());
  }
}
BENCHMARK(BM_StepSharpen)->Unit(benchmark::kMicrosecond);

// The preview the video view shows while scrolling.
void BM_Icon(benchmark::State& state) {
  TFixture& f = Fixture();
  TBrelPegCoder coder(kW, kH, kQuality);
  TFrameImage out;
  const auto start = TClock::now();
  for (auto _ : state) {
    coder.DecodeIcon(f.Frame, out);
    benchmark::DoNotOptimize(out.Pixels.data());
  }
  ReportFrame(state, start, f.Frame.size());
}
BENCHMARK(BM_Icon)->Unit(benchmark::kMicrosecond);

// Writing a frame, as the survey-run generator does for every frame it renders.
void BM_Encode(benchmark::State& state) {
  TFixture& f = Fixture();
  const TBrelPegEncoder encoder(kW, kH, kQuality);
  for (auto _ : state) benchmark::DoNotOptimize(encoder.PackImage(f.Source));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

}  // namespace
