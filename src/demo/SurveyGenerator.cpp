#include "demo/SurveyGenerator.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>

#include "base/Error.h"
#include "base/Numbers.h"
#include "items/AreaItems.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "model/StreetStructure.h"
#include "video/CameraModel.h"
#include "video/FVideoWriter.h"
#include "video/FrameEncoder.h"
#include "video/VideoCorrections.h"

namespace ulitsa {

namespace {

constexpr double kPi = std::numbers::pi;

// ---- the rig ----

constexpr double Degrees(double d) { return d * kPi / 180; }

constexpr std::array<TSurveyCamera, 3> kCameras{{
    {"front", {1.6, 0, 2.3, 0, 0.12, 0, Degrees(70)}},
    {"left", {0.8, 0.5, 2.3, kPi / 2, 0.35, 0, Degrees(80)}},
    {"right", {0.8, -0.5, 2.3, -kPi / 2, 0.35, 0, Degrees(80)}},
}};

// A rig set 0.3 m forward and 0.15 m up on the roof, its nose 1 degree down.
constexpr TPlatformParams kPlatform{0.3, 0, 0.15, 0, Degrees(1), 0};

// ---- the drive ----

constexpr double kLane = 7.125;        // the outer lanes' centre lines, m from the axis
constexpr double kStartChainage = 15;  // where the drive starts on the axis
constexpr double kEndMargin = 15;      // the U-turn stays this far before the axis' end
constexpr double kMaxAhead = 400;      // the longest stretch driven ahead
constexpr double kMinAhead = 120;      // the shortest the street may offer
constexpr double kBackLength = 60;     // driven back after the U-turn
constexpr double kStopShare = 0.45;    // the halt, as a share of the stretch ahead
constexpr double kCruiseSpeed = 10;    // m/s
constexpr double kTurnSpeed = 2.5;     // m/s through the U-turn
constexpr double kAcceleration = 1.5;  // m/s^2, speeding up and braking alike
constexpr double kStopSeconds = 8;
constexpr double kRouteStep = 0.5;   // m between route samples
constexpr double kGrade = 0.015;     // the road climbs along the axis
constexpr double kBaseHeight = 120;  // m above sea level at the axis' start
// The day number of the run's start: 18 June 2024, 10:15.
constexpr double kRunStartTime = 45461.427083333336;

struct TRoutePoint {
  double X = 0, Y = 0;
  double AxisChainage = 0;  // for the height above sea level
  double U = 0;             // distance along the route
  bool Turning = false;     // the segment from this point on lies in the U-turn
};

// A stretch of constant acceleration (a halt has none and no distance).
struct TMotion {
  double T0 = 0, Duration = 0;
  double U0 = 0, V0 = 0, A = 0;
};

class TMotionPlan {
 public:
  // From speed vIn to vOut over the distance, as fast as the cruise speed allows.
  void Leg(double vIn, double vOut, double distance) {
    const double a = kAcceleration;
    double peak = std::min(kCruiseSpeed, std::sqrt(a * distance + (vIn * vIn + vOut * vOut) / 2));
    peak = std::max({peak, vIn, vOut});
    const double up = (peak * peak - vIn * vIn) / (2 * a), down = (peak * peak - vOut * vOut) / (2 * a);
    Move(vIn, peak, up);
    Move(peak, peak, std::max(0.0, distance - up - down));
    Move(peak, vOut, down);
  }
  void Move(double v0, double v1, double distance) {
    if (distance <= 0 || v0 + v1 <= 0) return;
    const double duration = 2 * distance / (v0 + v1);
    Add({End(), duration, Distance, v0, (v1 - v0) / duration});
    Distance += distance;
  }
  void Halt(double seconds) { Add({End(), seconds, Distance, 0, 0}); }

  double End() const { return Parts.empty() ? 0 : Parts.back().T0 + Parts.back().Duration; }

  struct TState {
    double U = 0, V = 0, A = 0;
  };
  TState At(double t) const {
    auto it = std::upper_bound(Parts.begin(), Parts.end(), t, [](double x, const TMotion& m) { return x < m.T0; });
    if (it != Parts.begin()) --it;
    const double tau = std::clamp(t - it->T0, 0.0, it->Duration);
    return {it->U0 + it->V0 * tau + it->A * tau * tau / 2, it->V0 + it->A * tau, it->A};
  }

 private:
  void Add(const TMotion& m) { Parts.push_back(m); }
  std::vector<TMotion> Parts;
  double Distance = 0;
};

std::vector<TRoutePoint> MakeRoute(TPointList& axis, size_t& turnStart, size_t& turnEnd) {
  const double length = axis.Length();
  const double start = kStartChainage;
  const double turn = std::min(length - kEndMargin, start + kMaxAhead);
  if (turn - start < kMinAhead)
    throw EUlitsaError("MakeSurveyDrive: the main axis (" + FormatFixed(length, 1) + " m) is too short for a drive");
  std::vector<TRoutePoint> route;
  auto lanePoint = [&](double s, double d) {
    const TXYZ p = axis.OffsetPointAtParam(d, axis.ParamAtChainage(s));
    route.push_back({p.X, p.Y, s, 0, false});
  };
  const int ahead = static_cast<int>(std::ceil((turn - start) / kRouteStep));
  for (int k = 0; k <= ahead; ++k) lanePoint(std::min(turn, start + k * kRouteStep), -kLane);
  // The U-turn: a half circle to the left about the axis, from the right lane to the left one.
  turnStart = route.size() - 1;
  route.back().Turning = true;
  const double tt = axis.ParamAtChainage(turn);
  const TXYZ centre = axis.PointAtParam(tt);
  const double a0 = axis.DirectionAtParam(tt) - kPi / 2;
  const int steps = static_cast<int>(std::ceil(kPi * kLane / kRouteStep));
  for (int k = 1; k <= steps; ++k) {
    const double a = a0 + kPi * k / steps;
    route.push_back({centre.X + kLane * std::cos(a), centre.Y + kLane * std::sin(a), turn, 0, k < steps});
  }
  turnEnd = route.size() - 1;
  const double back = std::min(kBackLength, turn - start);
  const int behind = static_cast<int>(std::ceil(back / kRouteStep));
  for (int k = 1; k <= behind; ++k) lanePoint(turn - std::min(back, k * kRouteStep), kLane);
  for (size_t i = 1; i < route.size(); ++i)
    route[i].U = route[i - 1].U + std::hypot(route[i].X - route[i - 1].X, route[i].Y - route[i - 1].Y);
  return route;
}

double HeightAt(double axisChainage) { return kBaseHeight + kGrade * axisChainage; }

struct TRouteAt {
  double X, Y, Z;
  double Grade;  // the pitch the road gives, rad
  bool Turning;
};
// The route at distance u along it (clamped to its ends).
TRouteAt RouteAt(const std::vector<TRoutePoint>& route, double u) {
  auto it =
      std::upper_bound(route.begin() + 1, route.end() - 1, u, [](double x, const TRoutePoint& p) { return x < p.U; });
  const TRoutePoint& a = *(it - 1);
  const TRoutePoint& b = *it;
  const double len = b.U - a.U;
  const double f = len > 0 ? std::clamp((u - a.U) / len, 0.0, 1.0) : 0;
  const double za = HeightAt(a.AxisChainage), zb = HeightAt(b.AxisChainage);
  return {a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f, za + (zb - za) * f, len > 0 ? std::atan((zb - za) / len) : 0,
          a.Turning};
}

// ---- the camera ----

struct TMat3 {
  std::array<double, 9> m{};
  static TMat3 Identity() { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }
  // Rotations of column vectors by a, counter-clockwise seen from the axis' positive end.
  static TMat3 Rx(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{1, 0, 0, 0, c, -s, 0, s, c}};
  }
  static TMat3 Ry(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{c, 0, s, 0, 1, 0, -s, 0, c}};
  }
  static TMat3 Rz(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
  }
  TMat3 operator*(const TMat3& b) const {
    TMat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) r.m[i * 3 + j] += m[i * 3 + k] * b.m[k * 3 + j];
    return r;
  }
  TXYZ operator*(const TXYZ& v) const {
    return {m[0] * v.X + m[1] * v.Y + m[2] * v.Z, m[3] * v.X + m[4] * v.Y + m[5] * v.Z,
            m[6] * v.X + m[7] * v.Y + m[8] * v.Z};
  }
};

// ---- the scene ----

constexpr double kDash = 3, kDashPeriod = 9;  // marking: 3 m of line in every 9 m
constexpr double kRailHalfGauge = 0.6;        // rails either side of a track's line (narrowed to fit narrow strips)
constexpr double kHazeDistance = 350;         // m: the ground's colour is e^-1 haze here
constexpr double kFarthest = 2000;            // m: beyond, only haze

uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct TRgb {
  double R, G, B;
};
constexpr TRgb kHaze{196, 206, 218};
constexpr TRgb kZenith{84, 132, 212};

uint32_t ToArgb(const TRgb& c) {
  auto ch = [](double v) { return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
  return MakeArgb(ch(c.R), ch(c.G), ch(c.B));
}
TRgb Mixed(const TRgb& a, const TRgb& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

struct TLook {
  TRgb Base;
  double Grain;   // noise amplitude of 4 cm grains
  double Patchy;  // noise amplitude of 1 m patches
};
TLook LookOf(TSurface s) {
  switch (s) {
    case TSurface::Roadway: return {{96, 97, 101}, 14, 8};
    case TSurface::Marking: return {{236, 236, 230}, 6, 4};
    case TSurface::Curb: return {{192, 191, 186}, 8, 4};
    case TSurface::Rails: return {{70, 68, 66}, 6, 2};
    case TSurface::Strip: return {{124, 118, 104}, 18, 6};
    case TSurface::Sidewalk: return {{172, 152, 142}, 10, 6};
    case TSurface::Lawn: return {{72, 128, 56}, 16, 14};
    case TSurface::House: return {{150, 96, 82}, 6, 10};
    case TSurface::Ground: break;
  }
  return {{128, 116, 96}, 14, 12};
}

}  // namespace

std::span<const TSurveyCamera> SurveyCameras() { return kCameras; }

TPlatformParams SurveyPlatform() {
  // As the run stores it, so that frames are drawn with what the view reads back.
  static const TPlatformParams stored = *PlatformParamsFromBytes(PlatformParamsToBytes(kPlatform));
  return stored;
}

std::vector<TSurveyPose> MakeSurveyDrive(TStreetStructure& street, int frames) {
  if (frames < 2 || frames > kSurveyMaxFrames)
    throw EUlitsaError("MakeSurveyDrive: a drive has 2 to " + std::to_string(kSurveyMaxFrames) + " frames, not " +
                       std::to_string(frames));
  TAbstractItem* axis = street.MainAxis();
  if (!axis) throw EUlitsaError("MakeSurveyDrive: the street has no main axis");
  size_t turnStart = 0, turnEnd = 0;
  const std::vector<TRoutePoint> route = MakeRoute(axis->Points, turnStart, turnEnd);

  TMotionPlan plan;
  const double stopAt = kStopShare * route[turnStart].U;
  plan.Leg(0, 0, stopAt);
  plan.Halt(kStopSeconds);
  plan.Leg(0, kTurnSpeed, route[turnStart].U - stopAt);
  plan.Move(kTurnSpeed, kTurnSpeed, route[turnEnd].U - route[turnStart].U);
  plan.Leg(kTurnSpeed, 0, route.back().U - route[turnEnd].U);
  const double durationMs = plan.End() * 1000;

  std::vector<TSurveyPose> drive(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const int64_t ms = std::llround(durationMs * i / (frames - 1));
    const TMotionPlan::TState st = plan.At(static_cast<double>(ms) / 1000);
    const double u = std::min(st.U, route.back().U);
    const TRouteAt here = RouteAt(route, u);
    // The heading of the route half a step either side, which on the turn's polygon is its tangent.
    const TRouteAt before = RouteAt(route, u - kRouteStep / 2), after = RouteAt(route, u + kRouteStep / 2);

    TSurveyPose& pose = drive[static_cast<size_t>(i)];
    // A gentle sway, the nose dipping under braking and rising as the vehicle speeds up, and the body leaning
    // out of the turn.
    pose.RoadPitch = 0.004 * std::sin(2 * kPi * u / 13) + 0.004 * st.A / kAcceleration;
    pose.RoadRoll = 0.003 * std::sin(2 * kPi * u / 9 + 1) - (here.Turning ? 0.01 * st.V * st.V / kLane : 0);
    TTelemetryRec& t = pose.Telemetry;
    t.Time = ms;
    t.Path = u;
    t.X = here.X;
    t.Y = here.Y;
    t.Z = here.Z;
    t.Heading = std::atan2(after.Y - before.Y, after.X - before.X);
    t.Pitch = pose.RoadPitch + here.Grade;
    t.Roll = pose.RoadRoll;
  }
  return drive;
}

TSurveyRunInfo SurveyDriveInfo(std::span<const TSurveyPose> drive, int streams) {
  TSurveyRunInfo info;
  info.Streams = streams;
  info.FramesPerStream = static_cast<int>(drive.size());
  if (!drive.empty()) {
    info.DurationMs = drive.back().Telemetry.Time - drive.front().Telemetry.Time;
    info.PathLength = drive.back().Telemetry.Path - drive.front().Telemetry.Path;
  }
  return info;
}

std::vector<TTelemetryRec> SurveyRenderPoses(std::span<const TSurveyPose> drive) {
  std::vector<TTelemetryRec> telemetry, out;
  for (const TSurveyPose& p : drive) telemetry.push_back(p.Telemetry);
  for (size_t i = 0; i < telemetry.size(); ++i) out.push_back(DetrendAttitude(telemetry, i));
  return out;
}

// ---- TReferenceCamera ----

TReferenceCamera::TReferenceCamera(const TTelemetryRec& pose, const TCamParams& cam, int width, int height,
                                   const TPlatformParams& platform) {
  // The video view's own chain: the near point of a pixel is affine in the pixel, so the rays are too.
  const TVideoCamera camera(pose, platform, cam, width, height);
  Centre = camera.Centre();
  const TXYZ n00 = camera.NearPoint(0.5, 0.5);
  Dir0 = n00 - Centre;
  DirColumn = camera.NearPoint(1.5, 0.5) - n00;
  DirRow = camera.NearPoint(0.5, 1.5) - n00;
}

std::optional<TXYZ> TReferenceCamera::GroundPoint(double column, double row) const {
  const TXYZ d = Dir0 + DirColumn * column + DirRow * row;
  if (!(d.Z < 0) || !(Centre.Z > 0)) return std::nullopt;
  const double s = Centre.Z / -d.Z;
  return TXYZ{Centre.X + s * d.X, Centre.Y + s * d.Y, 0};
}

// ---- TSurveyScene ----

struct TSurveyScene::TImpl {
  struct TArea {
    TSurface Kind;
    std::vector<double> X, Y;  // relative to the grid's origin
    double MinX, MinY, MaxX, MaxY;
    bool Contains(double x, double y) const {
      if (x < MinX || x > MaxX || y < MinY || y > MaxY) return false;
      bool in = false;
      for (size_t i = 0, j = X.size() - 1; i < X.size(); j = i++)
        if ((Y[i] > y) != (Y[j] > y) && x < X[j] + (X[i] - X[j]) * (y - Y[j]) / (Y[i] - Y[j])) in = !in;
      return in;
    }
  };
  struct TStroke {
    TSurface Kind;
    double Ax, Ay, Dx, Dy, Len2;  // start and direction, relative to the origin
    double Chainage;              // along its line at the start
    double HalfWidth;
    bool Dashed;
  };
  // A cell's entry: an index into Strokes, or into Areas with kArea, and kInside when the area covers the
  // whole cell.
  static constexpr uint32_t kArea = 1u << 31, kInside = 1u << 30, kIndex = kInside - 1;

  uint64_t Seed = 1;
  double OriginX = 0, OriginY = 0, Cell = 2;
  int NX = 0, NY = 0;
  std::vector<TArea> Areas;
  std::vector<TStroke> Strokes;
  std::vector<uint32_t> CellStart;  // NX * NY + 1
  std::vector<uint32_t> Entries;

  void AddLine(TSurface kind, const TXYZArray& line, double halfWidth, bool dashed) {
    double chainage = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const double dx = line[i + 1].X - line[i].X, dy = line[i + 1].Y - line[i].Y;
      const double len2 = dx * dx + dy * dy;
      if (len2 == 0) continue;
      Strokes.push_back({kind, line[i].X, line[i].Y, dx, dy, len2, chainage, halfWidth, dashed});
      chainage += std::sqrt(len2);
    }
  }
  void AddArea(TSurface kind, const TXYZArray& ring) {
    TArea a{kind, {}, {}, 0, 0, 0, 0};
    for (const TXYZ& p : ring) {
      a.X.push_back(p.X);
      a.Y.push_back(p.Y);
    }
    if (a.X.size() >= 3) Areas.push_back(std::move(a));
  }

  void Build() {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto extend = [&](double x, double y) {
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    };
    for (const TStroke& s : Strokes) extend(s.Ax, s.Ay), extend(s.Ax + s.Dx, s.Ay + s.Dy);
    for (const TArea& a : Areas)
      for (size_t i = 0; i < a.X.size(); ++i) extend(a.X[i], a.Y[i]);
    if (!(minX <= maxX)) minX = minY = maxX = maxY = 0;
    OriginX = minX - 1;
    OriginY = minY - 1;
    const double w = maxX - minX + 2, h = maxY - minY + 2;
    // Cells of 2 m, coarser for a street so large that the grid would pass four million cells.
    Cell = std::max(2.0, std::sqrt(w * h / 4e6));
    NX = static_cast<int>(std::ceil(w / Cell));
    NY = static_cast<int>(std::ceil(h / Cell));
    for (TStroke& s : Strokes) s.Ax -= OriginX, s.Ay -= OriginY;
    for (TArea& a : Areas) {
      a.MinX = a.MinY = INFINITY;
      a.MaxX = a.MaxY = -INFINITY;
      for (size_t i = 0; i < a.X.size(); ++i) {
        a.X[i] -= OriginX;
        a.Y[i] -= OriginY;
        a.MinX = std::min(a.MinX, a.X[i]);
        a.MaxX = std::max(a.MaxX, a.X[i]);
        a.MinY = std::min(a.MinY, a.Y[i]);
        a.MaxY = std::max(a.MaxY, a.Y[i]);
      }
    }

    // (cell, entry) pairs in priority order: marking over curbs over rails over areas.
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    auto cellRange = [&](double lo, double hi, int n, int& a, int& b) {
      a = std::clamp(static_cast<int>(std::floor(lo / Cell)), 0, n - 1);
      b = std::clamp(static_cast<int>(std::floor(hi / Cell)), 0, n - 1);
    };
    for (TSurface kind : {TSurface::Marking, TSurface::Curb, TSurface::Rails})
      for (size_t i = 0; i < Strokes.size(); ++i) {
        const TStroke& s = Strokes[i];
        if (s.Kind != kind) continue;
        int x0, x1, y0, y1;
        cellRange(std::min(s.Ax, s.Ax + s.Dx) - s.HalfWidth, std::max(s.Ax, s.Ax + s.Dx) + s.HalfWidth, NX, x0, x1);
        cellRange(std::min(s.Ay, s.Ay + s.Dy) - s.HalfWidth, std::max(s.Ay, s.Ay + s.Dy) + s.HalfWidth, NY, y0, y1);
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) pairs.emplace_back(uint32_t(y * NX + x), uint32_t(i));
      }
    for (size_t i = 0; i < Areas.size(); ++i) {
      const TArea& a = Areas[i];
      int x0, x1, y0, y1;
      cellRange(a.MinX, a.MaxX, NX, x0, x1);
      cellRange(a.MinY, a.MaxY, NY, y0, y1);
      const int bw = x1 - x0 + 1;
      // Cells that an edge passes through hold the area's boundary; the others lie wholly in or out.
      std::vector<char> edge(static_cast<size_t>(bw) * (y1 - y0 + 1), 0);
      for (size_t p = 0, q = a.X.size() - 1; p < a.X.size(); q = p++) {
        int ex0, ex1, ey0, ey1;
        cellRange(std::min(a.X[p], a.X[q]), std::max(a.X[p], a.X[q]), NX, ex0, ex1);
        cellRange(std::min(a.Y[p], a.Y[q]), std::max(a.Y[p], a.Y[q]), NY, ey0, ey1);
        for (int y = ey0; y <= ey1; ++y)
          for (int x = ex0; x <= ex1; ++x)
            if (SegmentMeetsCell(a.X[q], a.Y[q], a.X[p], a.Y[p], x, y)) edge[size_t(y - y0) * bw + (x - x0)] = 1;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const uint32_t cell = uint32_t(y * NX + x);
          if (edge[size_t(y - y0) * bw + (x - x0)])
            pairs.emplace_back(cell, kArea | uint32_t(i));
          else if (a.Contains((x + 0.5) * Cell, (y + 0.5) * Cell))
            pairs.emplace_back(cell, kArea | kInside | uint32_t(i));
        }
    }
    // Counting sort by cell, keeping the priority order within a cell.
    CellStart.assign(size_t(NX) * NY + 1, 0);
    for (const auto& [cell, e] : pairs) ++CellStart[cell + 1];
    for (size_t c = 1; c < CellStart.size(); ++c) CellStart[c] += CellStart[c - 1];
    Entries.resize(pairs.size());
    std::vector<uint32_t> fill(CellStart.begin(), CellStart.end() - 1);
    for (const auto& [cell, e] : pairs) Entries[fill[cell]++] = e;
  }

  // Whether the segment a-b touches the closed cell (x, y) (Liang-Barsky clipping).
  bool SegmentMeetsCell(double ax, double ay, double bx, double by, int x, int y) const {
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    return clip(-dx, ax - x * Cell) && clip(dx, (x + 1) * Cell - ax) && clip(-dy, ay - y * Cell) &&
           clip(dy, (y + 1) * Cell - ay);
  }

  TSurface SurfaceAt(double x, double y) const {
    x -= OriginX;
    y -= OriginY;
    if (!(x >= 0 && y >= 0)) return TSurface::Ground;
    const int cx = static_cast<int>(x / Cell), cy = static_cast<int>(y / Cell);
    if (cx >= NX || cy >= NY) return TSurface::Ground;
    const uint32_t cell = uint32_t(cy * NX + cx);
    for (uint32_t k = CellStart[cell]; k < CellStart[cell + 1]; ++k) {
      const uint32_t e = Entries[k];
      if (e & kArea) {
        const TArea& a = Areas[e & kIndex];
        if ((e & kInside) || a.Contains(x, y)) return a.Kind;
        continue;
      }
      const TStroke& s = Strokes[e];
      const double t = std::clamp(((x - s.Ax) * s.Dx + (y - s.Ay) * s.Dy) / s.Len2, 0.0, 1.0);
      const double ex = s.Ax + t * s.Dx - x, ey = s.Ay + t * s.Dy - y;
      if (ex * ex + ey * ey > s.HalfWidth * s.HalfWidth) continue;
      if (s.Dashed && std::fmod(s.Chainage + t * std::sqrt(s.Len2), kDashPeriod) >= kDash) continue;
      return s.Kind;
    }
    return TSurface::Ground;
  }

  // Value noise in -1..1 over cells of `size` metres.
  double Noise(double x, double y, double size, uint64_t salt) const {
    const auto ix = static_cast<int64_t>(std::floor(x / size)), iy = static_cast<int64_t>(std::floor(y / size));
    const uint64_t h = Mix(Mix(Mix(Seed ^ salt) ^ static_cast<uint64_t>(ix)) ^ static_cast<uint64_t>(iy));
    return static_cast<double>(h >> 11) * 0x1.0p-52 - 1;
  }

  TRgb Colour(double x, double y, double distance) const {
    const TLook look = LookOf(SurfaceAt(x, y));
    // Grains fade out where a pixel covers many of them.
    const double grain = look.Grain * std::min(1.0, 12 / std::max(distance, 1.0));
    const double n =
        grain * Noise(x - OriginX, y - OriginY, 0.04, 1) + look.Patchy * Noise(x - OriginX, y - OriginY, 1.0, 2);
    const TRgb c{look.Base.R + n, look.Base.G + n, look.Base.B + n};
    return Mixed(c, kHaze, 1 - std::exp(-distance / kHazeDistance));
  }
};

TSurveyScene::TSurveyScene(TStreetStructure& street, uint64_t seed) : Impl(std::make_unique<TImpl>()) {
  Impl->Seed = seed;
  auto items = [&](int tag, auto&& add) {
    for (TAbstractItem* item : street.ItemList(tag).All())
      if (item->Active && item->Points.Count() >= 2) {
        item->Points.UpdatePolyline();
        add(item->Points);
      }
  };
  items(TLineRazmetItem::kTag, [&](TPointList& p) { Impl->AddLine(TSurface::Marking, p.Polyline, 0.075, true); });
  items(TBortItem::kTag, [&](TPointList& p) { Impl->AddLine(TSurface::Curb, p.Polyline, 0.15, false); });
  items(TTramWayItem::kTag, [&](TPointList& p) {
    Impl->AddLine(TSurface::Rails, p.OffsetPolyline(kRailHalfGauge), 0.04, false);
    Impl->AddLine(TSurface::Rails, p.OffsetPolyline(-kRailHalfGauge), 0.04, false);
  });
  const std::pair<int, TSurface> areas[] = {{TRoadWayItem::kTag, TSurface::Roadway},
                                            {TRazdPolItem::kTag, TSurface::Strip},
                                            {TTrotuarItem::kTag, TSurface::Sidewalk},
                                            {TGazonItem::kTag, TSurface::Lawn},
                                            {THouseItem::kTag, TSurface::House}};
  for (const auto& area : areas) {
    const TSurface kind = area.second;
    items(area.first, [&](TPointList& p) { Impl->AddArea(kind, p.Polyline); });
  }
  Impl->Build();
}

TSurveyScene::~TSurveyScene() = default;

TSurface TSurveyScene::SurfaceAt(double x, double y) const { return Impl->SurfaceAt(x, y); }

void TSurveyScene::Render(const TTelemetryRec& pose, const TCamParams& cam, int width, int height, TFrameImage& out,
                          const TPlatformParams& platform) const {
  if (out.Width != width || out.Height != height) out = TFrameImage(width, height);
  const TReferenceCamera camera(pose, cam, width, height, platform);
  for (int row = 0; row < height; ++row) {
    TXYZ d = camera.Dir0 + camera.DirRow * row;
    for (int col = 0; col < width; ++col, d = d + camera.DirColumn) {
      const double horizontal = std::hypot(d.X, d.Y);
      TRgb c;
      if (d.Z < 0 && camera.Centre.Z * horizontal < -d.Z * kFarthest) {
        const double s = camera.Centre.Z / -d.Z;
        c = Impl->Colour(camera.Centre.X + s * d.X, camera.Centre.Y + s * d.Y, s * horizontal);
      } else if (d.Z <= 0) {
        c = kHaze;
      } else {
        c = Mixed(kHaze, kZenith, std::min(1.0, std::atan2(d.Z, horizontal) / 0.6));
      }
      out.At(col, row) = ToArgb(c);
    }
  }
}

// ---- the run ----

TSurveyRunInfo WriteSurveyRun(TStreetStructure& street, const std::filesystem::path& fvideo,
                              const std::filesystem::path& lvideo, const TSurveyRunOptions& options) {
  if (options.Streams < 2 || options.Streams > static_cast<int>(kCameras.size()))
    throw EUlitsaError("WriteSurveyRun: a run has 2 or 3 cameras, not " + std::to_string(options.Streams));
  const TBrelPegEncoder encoder(options.Width, options.Height, options.Quality);
  const std::vector<TSurveyPose> drive = MakeSurveyDrive(street, options.Frames);
  const TSurveyScene scene(street, options.Seed);

  TFVideoWriterOptions wo;
  wo.Width = options.Width;
  wo.Height = options.Height;
  wo.Quality = options.Quality;
  wo.StartTime = kRunStartTime;
  // The run's identity follows from what it holds, so that the same run is the same file.
  std::array<uint8_t, 16> id{};
  uint64_t h = Mix(options.Seed);
  for (int v : {options.Width, options.Height, options.Frames, options.Streams, options.Quality})
    h = Mix(h ^ static_cast<uint64_t>(v));
  for (size_t i = 0; i < id.size(); ++i, h = Mix(h)) id[i] = static_cast<uint8_t>(h);
  wo.RunId = id;

  TFVideoWriter writer(fvideo, lvideo, wo);
  for (int s = 0; s < options.Streams; ++s) writer.AddStream(kCameras[size_t(s)].Params);
  const TPlatformParams platform = SurveyPlatform();
  writer.SetPlatform(platform);
  // The cameras of one moment are rendered and compressed side by side, then stored in stream order.
  std::vector<TFrameImage> images(size_t(options.Streams));
  std::vector<std::vector<uint8_t>> blocks(size_t(options.Streams));
  const std::vector<TTelemetryRec> seenPoses = SurveyRenderPoses(drive);
  for (size_t k = 0; k < drive.size(); ++k) {
    const TSurveyPose& pose = drive[k];
    const TTelemetryRec& seen = seenPoses[k];
    auto shoot = [&](size_t s) {
      scene.Render(seen, kCameras[s].Params, options.Width, options.Height, images[s], platform);
      blocks[s] = encoder.PackImage(images[s]);
    };
    std::vector<std::future<void>> others;
    for (size_t s = 1; s < blocks.size(); ++s) others.push_back(std::async(std::launch::async, shoot, s));
    shoot(0);
    for (auto& f : others) f.get();
    for (size_t s = 0; s < blocks.size(); ++s) writer.AddFrame(int(s), blocks[s], pose.Telemetry);
  }
  writer.Finish();
  return SurveyDriveInfo(drive, options.Streams);
}

}  // namespace ulitsa
