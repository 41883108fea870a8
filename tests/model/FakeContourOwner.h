#pragma once
// A street and items reduced to what contours talk to, for the model's tests.
#include <string>

#include "model/PointStructure.h"

namespace ulitsa::fakes {

struct FakeStreet : IStreetLink {
  int Modified = 0;
  void SetModified() override { ++Modified; }
};

struct FakeItem : IContourOwner {
  FakeItem(TPointStructure& store, FakeStreet& street, int tag, bool closed = false, bool pointLike = false)
      : Street(street), Tag(tag), Name("kind" + std::to_string(tag)), Closed(closed), PointLike(pointLike),
        Points(this, &store) {}
  int KindTag() const override { return Tag; }
  std::string KindName() const override { return Name; }
  bool IsClosed() const override { return Closed; }
  bool IsPointLike() const override { return PointLike; }
  int MinPointCount() const override { return Closed ? 3 : 2; }
  bool IsActive() const override { return Active; }
  std::string GetComment() const override { return Comment; }
  void ContourChanged() override { ++Notified; }
  void MarkKindDirty() override { ++KindDirty; }
  void MarkStreetModified() override { Street.SetModified(); }

  // Appends new unshared points.
  void Add(std::initializer_list<TXYZ> pts) {
    for (const TXYZ& p : pts) Points.InsertNewPoint(Points.Count(), p);
  }
  // Appends a point of another contour, shared with it.
  void Share(const TPointList& other, int i) { Points.InsertPoint(Points.Count(), other.Record(i)); }
  // The item as the batches see it: only its address matters.
  TAbstractItem* AsItem() { return reinterpret_cast<TAbstractItem*>(this); }

  FakeStreet& Street;
  int Tag;
  std::string Name, Comment;
  bool Closed, PointLike, Active = true;
  int Notified = 0, KindDirty = 0;
  TPointList Points;  // last member: destroyed first
};

}  // namespace ulitsa::fakes
