/*
 * Builds the matrices that carry a street point to a pixel of the video picture, and inverts them
 * to turn a pixel back into a ray, a road point or, from two rays, a measured point.
 * VideoTransforms is the one source of the chain: both the renderer setup and TVideoCamera use it,
 * so what is drawn over a frame and what is measured on it agree. TVideoCamera computes the chain,
 * its inverse and the centre at construction; its methods then only read them.
 */
#include "video/CameraModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/Renderer.h"

namespace ulitsa {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kZNear = 1;
constexpr double kZFar = 40;
// The last quarter turn, as the renderer has always received it: the 32-bit float nearest pi / 2.
constexpr double kQuarterTurn = static_cast<double>(1.5707964f);

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

double Dot(const TXYZ& a, const TXYZ& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

}  // namespace

// For a 1920 x 1080 frame in an 800 x 600 box at zoom 1, s is min(0.556, 0.417) and the rectangle
// runs from 0 to 800 across and from 75 to 525 down.
TFrameRect ComputeFrameRect(int frameWidth, int frameHeight, int boxWidth, int boxHeight, double zoom) {
  TFrameRect r{boxWidth / 2, boxHeight / 2, boxWidth / 2, boxHeight / 2};
  if (frameWidth <= 0 || frameHeight <= 0 || boxWidth <= 0 || boxHeight <= 0 || !(zoom > 0)) return r;
  const double s = std::min(double(boxHeight) / frameHeight, double(boxWidth) / frameWidth) * zoom;
  r.Left = boxWidth / 2 - Round(s * frameWidth / 2);
  r.Top = boxHeight / 2 - Round(s * frameHeight / 2);
  r.Right = Round(s * frameWidth / 2) + boxWidth / 2;
  r.Bottom = Round(frameHeight / 2.0 * s) + boxHeight / 2;
  return r;
}

TVideoTransforms VideoTransforms(const TTelemetryRec& pose, const TPlatformParams& platform, const TCamParams& cam,
                                 const TFrameRect& rect, int boxWidth, int boxHeight) {
  // Street heights grow upwards, the chain's downwards.
  TMatrixShell world;
  world.Scale(true, 1, 1, -1);

  TMatrixShell view;
  // Only X and Y of the pose are used, so heights stay measured from the road and not from the
  // recorded altitude.
  view.Translate(true, -pose.X, -pose.Y, 0);
  view.RotateZ(true, pose.Heading + kPi);
  view.RotateX(true, pose.Roll);
  view.RotateY(true, -pose.Pitch);

  TMatrixShell proj;
  // Order matters: the camera's offset is applied after the platform's turns, so it is measured
  // along the turned platform's axes.
  proj.Translate(true, platform.X, platform.Y, platform.Z);
  proj.RotateX(true, platform.Roll);
  proj.RotateY(true, platform.Pitch);
  proj.RotateZ(true, platform.Heading);
  proj.Translate(true, cam.X, cam.Y, cam.Z);
  proj.RotateZ(true, cam.Heading);
  proj.RotateX(true, cam.Roll);
  proj.RotateY(true, cam.Pitch - kPi / 2);
  proj.Perspective(true, kZNear, kZFar, cam.ViewAngle, 1);
  proj.RotateZ(true, kQuarterTurn);
  const double wf = rect.Width();
  // The perspective is square, so both axes are scaled from the frame's width; a 1920 x 1080 frame
  // alone in its box gets 1 across and 1.78 down.
  proj.Scale(true, boxWidth > 0 ? wf / boxWidth : 0, boxHeight > 0 ? wf / boxHeight : 0, 1);
  return {world.GetMatrix(), view.GetMatrix(), proj.GetMatrix()};
}

void SetupVideoTransforms(TdxRenderer& renderer, const TTelemetryRec& pose, const TPlatformParams& platform,
                          const TCamParams& cam, const TFrameRect& rect) {
  const TViewport& vp = renderer.Viewport();
  const TVideoTransforms t = VideoTransforms(pose, platform, cam, rect, vp.Width, vp.Height);
  renderer.World.SetMatrix(t.World);
  renderer.View.SetMatrix(t.View);
  renderer.Projection.SetMatrix(t.Projection);
  renderer.UpdateNearPlane();
}

// ---- TVideoCamera ----

TVideoCamera::TVideoCamera(const TTelemetryRec& pose, const TPlatformParams& platform, const TCamParams& cam,
                           int frameWidth, int frameHeight)
    : Width_(frameWidth), Height_(frameHeight) {
  const TFrameRect rect = ComputeFrameRect(frameWidth, frameHeight, frameWidth, frameHeight, 1);
  const TVideoTransforms t = VideoTransforms(pose, platform, cam, rect, frameWidth, frameHeight);
  // Points are row vectors, so the stage applied first stands on the left.
  Chain_ = MatrixMultiply(MatrixMultiply(t.World, t.View), t.Projection);
  Inverse_ = MatrixInverse(Chain_);
  // The near plane lies 1 m in front of the centre and the far plane 40 m: along any pixel's ray the
  // centre is 1/39 of the near-to-far step before the near point.
  const TXYZ n = TransformXYZ(Inverse_, {0, 0, 0});
  const TXYZ f = TransformXYZ(Inverse_, {0, 0, 1});
  Centre_ = n - (f - n) * (kZNear / (kZFar - kZNear));
}

std::optional<TXYZ> TVideoCamera::Project(const TXYZ& p) const {
  const TMatrix4& m = Chain_;
  const double w = p.X * m(0, 3) + p.Y * m(1, 3) + p.Z * m(2, 3) + m(3, 3);
  // Tested before the division by w, because a point behind the camera would otherwise be mirrored
  // into the picture.
  if (!(w > 0)) return std::nullopt;
  const TXYZ ndc = TransformXYZ(m, p);
  return TXYZ{(ndc.X + 1) / 2 * Width_, (1 - ndc.Y) / 2 * Height_, ndc.Z};
}

TXYZ TVideoCamera::NearPoint(double x, double y) const {
  const double nx = Width_ > 0 ? x / Width_ * 2 - 1 : 0;
  const double ny = Height_ > 0 ? 1 - y / Height_ * 2 : 0;
  return TransformXYZ(Inverse_, {nx, ny, 0});
}

TRay TVideoCamera::PixelRay(double x, double y) const { return {Centre_, UnitVectorAB(Centre_, NearPoint(x, y))}; }

std::optional<TXYZ> TVideoCamera::GroundPoint(double x, double y) const {
  const TRay r = PixelRay(x, y);
  if (!(r.Direction.Z < 0) || !(Centre_.Z > 0)) return std::nullopt;
  // With the centre 2.5 m up and Direction.Z of -0.1, the road is met 25 m along the ray.
  const double s = Centre_.Z / -r.Direction.Z;
  return TXYZ{Centre_.X + s * r.Direction.X, Centre_.Y + s * r.Direction.Y, 0};
}

// ---- stereo ----

TStereoResult StereoIntersect(const TRay& a, const TRay& b) {
  TStereoResult out;
  // Closest approach of a.Origin + s a.Direction and b.Origin + t b.Direction (unit directions).
  const TXYZ w0 = a.Origin - b.Origin;
  const double c = Dot(a.Direction, b.Direction);
  const double d = Dot(a.Direction, w0), e = Dot(b.Direction, w0);
  const double denom = 1 - c * c;     // sin^2 of the angle between the rays
  constexpr double kMinSin = 0.0087;  // half a degree
  if (!(denom > kMinSin * kMinSin)) {
    out.Refusal = StereoParallelMessage;
    return out;
  }
  // s and t make the joining segment perpendicular to both rays. Rays from (0, 0, 0) along X and
  // from (5, -5, 1) along Y give c = 0, d = -5, e = 5, so s = t = 5, the point is (5, 0, 0.5) and
  // the residual 1.
  const double s = (c * e - d) / denom;
  const double t = (e - c * d) / denom;
  if (!(s > 0) || !(t > 0)) {
    out.Refusal = StereoBehindMessage;
    return out;
  }
  const TXYZ pa = a.Origin + a.Direction * s, pb = b.Origin + b.Direction * t;
  out.Point = MidXYZ(pa, pb);
  out.Residual = Distance(pa, pb);
  return out;
}

}  // namespace ulitsa
