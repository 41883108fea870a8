#pragma once
// The camera model of the video view: where the displayed frame lies in the drawing box, and the chain of
// transforms that takes a street point to the pixel where the survey camera saw it (the vehicle pose of the
// frame, the platform on the vehicle, the camera on the platform, a pinhole fitted to the frame).
//
// Heights: the chain itself has Z growing downwards (a camera's height is added to the point's Z, so the
// ground lies below the camera at +height). Street points have Z growing upwards, so the world stage turns
// them over: points on the road (Z = 0) are untouched, a point 1 m above the road is seen 1 m above it.
#include <optional>

#include "geom/MatrixShell.h"
#include "geom/VectorMath.h"
#include "video/FVideoFormat.h"
#include "video/VideoParams.h"

namespace ulitsa {

class TdxRenderer;

// The displayed frame in pixels of the drawing box.
struct TFrameRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TFrameRect&) const = default;
};

// The frame centred in the box, keeping its aspect, scaled to fit and then by zoom. A frame or box without
// area gives an empty rectangle at the box centre.
TFrameRect ComputeFrameRect(int frameWidth, int frameHeight, int boxWidth, int boxHeight, double zoom);

// The three matrices of the chain for a box of boxWidth x boxHeight pixels showing the frame at rect.
struct TVideoTransforms {
  TMatrix4 World, View, Projection;
};
TVideoTransforms VideoTransforms(const TTelemetryRec& pose, const TPlatformParams& platform, const TCamParams& cam,
                                 const TFrameRect& rect, int boxWidth, int boxHeight);
// Sets the renderer's world, view and projection to the chain (its viewport is the box) and its near plane.
void SetupVideoTransforms(TdxRenderer& renderer, const TTelemetryRec& pose, const TPlatformParams& platform,
                          const TCamParams& cam, const TFrameRect& rect);

// A ray in street coordinates (Z up).
struct TRay {
  TXYZ Origin;
  TXYZ Direction;  // unit length
};

// The chain for one frame shown alone (the box is the frame): street point <-> frame pixel. Frame pixels
// have their origin at the top-left corner of the picture, X to the right and Y down; the pixel in column c
// and row r covers c .. c + 1 and r .. r + 1.
class TVideoCamera {
 public:
  TVideoCamera(const TTelemetryRec& pose, const TPlatformParams& platform, const TCamParams& cam, int frameWidth,
               int frameHeight);

  // The frame pixel of a street point; nullopt when the point lies behind the camera or in its plane.
  std::optional<TXYZ> Project(const TXYZ& p) const;
  // The camera's centre in street coordinates.
  const TXYZ& Centre() const { return Centre_; }
  // The ray from the centre through a frame pixel position.
  TRay PixelRay(double x, double y) const;
  // The point of the camera's near plane (1 m in front of it along its axis) seen at a frame pixel: affine
  // in x and y.
  TXYZ NearPoint(double x, double y) const;
  // The road point (Z = 0) seen at a frame pixel; nullopt above the horizon.
  std::optional<TXYZ> GroundPoint(double x, double y) const;

  int FrameWidth() const { return Width_; }
  int FrameHeight() const { return Height_; }

 private:
  int Width_, Height_;
  TMatrix4 Chain_;    // world x view x projection, street -> normalised device coordinates
  TMatrix4 Inverse_;  // its inverse
  TXYZ Centre_;
};

// Stereo measuring: the point nearest to two rays (the middle of their closest approach).
struct TStereoResult {
  std::optional<TXYZ> Point;  // nullopt when refused
  double Residual = 0;        // the distance between the rays at their closest approach, m
  const char* Refusal = nullptr;
};
// Refused when the rays are nearly parallel (under about 0.5 degrees apart) or the closest approach lies
// behind either camera.
TStereoResult StereoIntersect(const TRay& a, const TRay& b);

inline constexpr char StereoParallelMessage[] = "Лучи почти параллельны: выберите кадры, снятые с разных мест.";
inline constexpr char StereoBehindMessage[] = "Точка оказалась позади камеры.";

}  // namespace ulitsa
