#pragma once
// A synthetic survey run along a street: the telemetry of a vehicle driving the street's main axis, frames
// of two or three cameras rendered from the street's plan, compressed with our frame encoder and written as
// a description file (".FVideo") with its frames file (".LVideo"). It serves as demo and test data; the
// same street and options give the same telemetry and frames.
//
// The drive: the vehicle starts in the outer lane on the right of the axis (right-hand traffic), drives
// ahead, brakes to a halt and stands for a while, drives on, makes a U-turn across the street to the outer
// lane on the left (its heading passes through +-pi where the axis runs between east and west via north),
// drives back some way and halts. Frames of every camera are taken at the same moments, evenly spaced over
// the drive. Pitch and roll are small: the road's grade, a slight sway, the nose dipping under braking.
//
// The reference camera: the video view's camera model itself (video/CameraModel.h), with the run's platform
// and each camera's parameters: the vehicle at the telemetry's X, Y and heading, the platform on it (set a
// little forward, up and nose-down), the camera on the platform (X forward, Y to the left, Z above the
// ground, heading turned to the left, pitch downwards, roll), the view angle spanning the frame width, square
// pixels. Frames are rendered with the attitude the survey file gives back for each frame (the telemetry's
// detrended over the road ahead), so that the view draws the plan exactly where the frames show it. It has
// no lens distortion.
//
// What the camera sees: the plan on the ground plane (Z = 0) coloured by what lies there (roadway asphalt,
// dashed marking lines, curbs, tram rails, the dividing strip, sidewalks, lawns, house footprints, bare
// ground around), fading into haze with distance, and the sky above the horizon.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "geom/VectorMath.h"
#include "video/FVideoFormat.h"
#include "video/FrameImage.h"
#include "video/VideoParams.h"

namespace ulitsa {

class TStreetStructure;

// The demo street of survey-demo: MakeDemoStreet with this many points (13 sections, 520 m).
inline constexpr int kSurveyStreetPoints = 2150;

struct TSurveyCamera {
  const char* Name;  // "front", "left", "right"
  TCamParams Params;
};
// The cameras of the rig, in stream order.
std::span<const TSurveyCamera> SurveyCameras();
// The rig's platform on the vehicle, stored in the run.
TPlatformParams SurveyPlatform();

// One frame moment of the drive.
struct TSurveyPose {
  TTelemetryRec Telemetry;  // as the run stores it
  double RoadPitch = 0;     // the attitude relative to the road, with which frames are rendered
  double RoadRoll = 0;
};

inline constexpr int kSurveyMaxFrames = 10000;

// The drive along the street's main axis, one pose per frame (2 .. kSurveyMaxFrames). Raises EUlitsaError when the
// street has no main axis or one too short for the drive (about 150 m are needed).
std::vector<TSurveyPose> MakeSurveyDrive(TStreetStructure& street, int frames);

// The poses the frames are rendered from: each frame's telemetry with its attitude detrended as the survey
// file does when it gives the telemetry back.
std::vector<TTelemetryRec> SurveyRenderPoses(std::span<const TSurveyPose> drive);

// What lies on the ground.
enum class TSurface : uint8_t { Ground, Roadway, Marking, Curb, Rails, Strip, Sidewalk, Lawn, House };

// The reference camera of one pose: rays through pixel centres.
class TReferenceCamera {
 public:
  TReferenceCamera(const TTelemetryRec& pose, const TCamParams& cam, int width, int height,
                   const TPlatformParams& platform = {});
  // The ground point (Z = 0) seen at the centre of pixel (column, row); nullopt above the horizon.
  std::optional<TXYZ> GroundPoint(double column, double row) const;

  // Camera centre (Z is the height above the ground) and the ray of a pixel centre, linear in column and
  // row: Dir0 + column * DirColumn + row * DirRow.
  TXYZ Centre;
  TXYZ Dir0, DirColumn, DirRow;
};

// The street's plan as the cameras see it, with a coarse grid over its polygons and lines.
class TSurveyScene {
 public:
  // Takes what it needs from the street (its polylines are brought up to date); the street is not kept.
  explicit TSurveyScene(TStreetStructure& street, uint64_t seed = 1);
  ~TSurveyScene();
  TSurveyScene(const TSurveyScene&) = delete;
  TSurveyScene& operator=(const TSurveyScene&) = delete;

  TSurface SurfaceAt(double x, double y) const;
  // The frame of a camera (out is resized to width x height).
  void Render(const TTelemetryRec& pose, const TCamParams& cam, int width, int height, TFrameImage& out,
              const TPlatformParams& platform = {}) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

struct TSurveyRunOptions {
  int Width = 128;  // multiples of 16
  int Height = 96;
  int Frames = 40;  // per stream, 2 .. kSurveyMaxFrames
  int Streams = 3;  // 2 (front, left) or 3 (front, left, right)
  int Quality = 2;
  uint64_t Seed = 1;
};

// What a written run holds.
struct TSurveyRunInfo {
  int Streams = 0;
  int FramesPerStream = 0;
  int64_t DurationMs = 0;  // first frame to last
  double PathLength = 0;   // metres travelled from the first frame to the last
};

// The figures of a drive.
TSurveyRunInfo SurveyDriveInfo(std::span<const TSurveyPose> drive, int streams);

// Writes a run along the street: fvideo and the frames file lvideo it refers to. Raises EUlitsaError on bad
// options, a street unfit for the drive, or files that cannot be written (nothing is left under the names).
TSurveyRunInfo WriteSurveyRun(TStreetStructure& street, const std::filesystem::path& fvideo,
                              const std::filesystem::path& lvideo, const TSurveyRunOptions& options);

}  // namespace ulitsa
