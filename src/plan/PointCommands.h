#pragma once
// The points editor's commands as functions on the street: editing one item's contour (add, move, delete,
// connect, detach, turn an edge, set an edge's length or angle, invert, arrange angles, spline) and whole
// items (move, turn and scale the selection, cut along a line, split, join).
//
// Every command runs inside one undo step named after it and answers whether it changed the street. A refused
// command (false, nullptr or 0) is refused before anything changes: the street stays byte for byte as it was
// and its Modified flag is untouched. Indexes are contour positions; an index out of range is refused.
// The mouse modes of TPointsEditorModule call these functions, and so may anything else (tests, scripts).
#include <optional>
#include <vector>

#include "geom/VectorMath.h"
#include "model/AbstractItem.h"
#include "model/TagSet.h"

namespace ulitsa {

class TStreetStructure;

// ---- the item being edited ----

// The first selected item when its kind has editable points (its maximum point count is above 0).
TAbstractItem* PointsEditItem(TStreetStructure& street);
// The vertex nearest to p by 3-D distance, with no distance limit; -1 for an empty contour.
int NearestVertex(const TAbstractItem& item, const TXYZ& p);
bool ValidVertex(const TAbstractItem& item, int index);
// The vertex starts an edge: a valid index with a next vertex (the closing edge counts for closed kinds).
bool VertexStartsEdge(const TAbstractItem& item, int index);
// The kinds that have a direction (Directed in the kind table: lines, areas drawn one way round).
bool IsDirectedKind(int tag);
// The kinds whose angles can be arranged (houses, design figures and lines).
bool CanArrangeAngles(int tag);
// Distinct contours that use the vertex's point.
int PointUsers(const TAbstractItem& item, int index);

// ---- contour edits ----

// A new shared point at p, inserted after vertex `after` (-1: at the start) and selected (the selection kept
// below the kind's maximum). With `intoNeighbours` every other contour that shares the edge from `after` to
// its next vertex takes the new point between the two as well. Refused at the kind's maximum and where the
// contour refuses the point (equal to a neighbour): then nothing is made.
bool AddPoint(TStreetStructure& street, TAbstractItem& item, int after, const TXYZ& p, bool intoNeighbours = false);
// Moves the vertex's shared point (every contour using it follows).
bool MovePoint(TStreetStructure& street, TAbstractItem& item, int index, const TXYZ& p);
// Deletes the vertex from this contour; refused at the kind's minimum. The selection steps back by one.
bool DeletePoint(TStreetStructure& street, TAbstractItem& item, int index);
// Deletes the vertex's point from every contour that uses it and can spare it (an owner at its kind's minimum
// keeps it); refused when this contour is at its minimum. The selection steps back by one.
bool DeletePointEverywhere(TStreetStructure& street, TAbstractItem& item, int index);

enum class TConnectKind {
  Replace,  // the vertex takes the target's point in its place
  Insert,   // the target's point is inserted after the vertex and selected
  Merge,    // every contour using the vertex's point takes the target's point instead
};
// The connect target near p: the nearest point within `radius` of the kinds `tags` that this contour does
// not use already; nullptr when none.
TPointRecord* FindConnectTarget(TStreetStructure& street, const TAbstractItem& item, const TXYZ& p, double radius,
                                const TTagSet& tags);
// Refused for a target this contour uses, an Insert at the kind's maximum, and a Merge that would leave a
// contour holding both points below its kind's minimum (such a contour drops the merged point).
bool ConnectPoint(TStreetStructure& street, TAbstractItem& item, int index, TPointRecord* target, TConnectKind kind);
// The vertex takes a new point of its own at the same place; refused when nobody else uses its point.
bool DisconnectPoint(TStreetStructure& street, TAbstractItem& item, int index);

// Turns the edge from the vertex towards p, keeping its length; refused without an edge there or with p on
// the vertex. When the item is an orientable point item, every selected orientable point item takes its
// orientation.
bool RotateEdge(TStreetStructure& street, TAbstractItem& item, int index, const TXYZ& towards);
// Refused for a negative or non-finite length, or without an edge there.
bool SetEdgeLength(TStreetStructure& street, TAbstractItem& item, int index, double length);
// The edge's direction in radians, keeping its length.
bool SetEdgeAngle(TStreetStructure& street, TAbstractItem& item, int index, double radians);
// Sets coordinate `axis` (0 X, 1 Y, 2 Z) of the vertex's point.
bool SetPointCoordinate(TStreetStructure& street, TAbstractItem& item, int index, int axis, double value);
// Inverts the contour's Spline flag; refused when the contour cannot be a spline.
bool ToggleSpline(TStreetStructure& street, TAbstractItem& item);
// Reverses the contour; refused for kinds without a direction and for fewer than 2 points.
bool InvertDirection(TStreetStructure& street, TAbstractItem& item);
// Snaps the edge directions to multiples of 45 degrees; refused for other kinds and for 3 points or fewer.
bool ArrangeAngles(TStreetStructure& street, TAbstractItem& item);

// ---- the selection ----

// Move, turn about `center` or scale about `center` every point of the selected items once (points shared
// with items outside the selection move too, as shared points do). Refused for an empty selection, a zero
// or non-finite move, angle 0 and factors 0 and 1.
bool MoveSelection(TStreetStructure& street, const TXYZ& v);
bool RotateSelection(TStreetStructure& street, const TXYZ& center, double angle);
bool ScaleSelection(TStreetStructure& street, const TXYZ& center, double factor);

// ---- cutting, splitting and joining ----

// Cuts the item along the segment a-b: an open contour at its first crossing, a closed contour between its
// first two crossings. A crossing on a vertex uses that vertex, any other becomes a new shared point of the
// item. The item keeps the first part (for a closed contour the part through vertex 0); the answer is the new
// item of the same kind holding the other part, which shares the crossing points. nullptr when the segment
// does not cut it (point objects, no or too few crossings, a part below the kind's point limits).
TAbstractItem* CutAlongLine(TStreetStructure& street, TAbstractItem& item, const TXYZ& a, const TXYZ& b);
// CutAlongLine on every selected item, in one step; answers the number of items cut.
int CutSelectionAlongLine(TStreetStructure& street, const TXYZ& a, const TXYZ& b);
// Splits a closed contour between vertices i and j: the item keeps 0..lo and hi..end, the new item lo..hi.
TAbstractItem* SplitBetween(TStreetStructure& street, TAbstractItem& item, int i, int j);
// Splits a line at an inner vertex: the item keeps 0..n and selects its last vertex, the new item n..end and
// selects vertex 0. Refused for other kinds and for the first and last vertex.
TAbstractItem* SplitAt(TStreetStructure& street, TAbstractItem& item, int index);
// The street's join of two items (b is joined into a and freed); refused when they cannot be joined.
bool JoinItems(TStreetStructure& street, TAbstractItem& a, TAbstractItem& b);
// Joins the items into as few as possible: for each item, the first other of them that uses its first (then
// its last) point and can be joined with it is joined, and the scan starts again, until nothing joins.
// Answers the number of joins.
int JoinLines(TStreetStructure& street, const std::vector<TAbstractItem*>& items);

// ---- stereo measurement ----

// The plan crossing of two viewing rays (each from its near to its far point): nullopt for rays whose plan
// directions are nearly parallel (below half a degree) or that meet behind either near point.
std::optional<TXYZ> StereoIntersection(const TXYZ& near1, const TXYZ& far1, const TXYZ& near2, const TXYZ& far2);
// Moves the vertex to the rays' crossing (Z = 0); refused where StereoIntersection is.
bool StereoPlacePoint(TStreetStructure& street, TAbstractItem& item, int index, const TXYZ& near1, const TXYZ& far1,
                      const TXYZ& near2, const TXYZ& far2);

// ---- undo step names ----
namespace pointcmd {
inline constexpr char kAddPoint[] = "Добавить точку";
inline constexpr char kMovePoint[] = "Переместить точку";
inline constexpr char kConnectPoint[] = "Присоединить точку";
inline constexpr char kDeletePoint[] = "Удалить точку";
inline constexpr char kRotateEdge[] = "Вращать ребро";
inline constexpr char kMoveAll[] = "Переместить объект";
inline constexpr char kRotateAll[] = "Вращать объект";
inline constexpr char kEdgeLen[] = "Длина ребра";
inline constexpr char kEdgeAngle[] = "Угол ребра";
inline constexpr char kCoordinate[] = "Координата точки";
inline constexpr char kSpline[] = "Кривой контур";
inline constexpr char kDrop[] = "Разбить объект";
inline constexpr char kDropLine[] = "Разделить в выбранной точке";
inline constexpr char kLink[] = "Слить объекты";
inline constexpr char kLinkMany[] = "Слить непрерывные участки";
inline constexpr char kDisconnect[] = "Отделить присоединенную точку";
inline constexpr char kInvert[] = "Сменить направление";
inline constexpr char kArrange[] = "Автоматическое выравнивание углов";
inline constexpr char kScale[] = "Масштабировать";
inline constexpr char kStereo[] = "Стерео измерение";
}  // namespace pointcmd

}  // namespace ulitsa
