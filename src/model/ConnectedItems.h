#pragma once
// An ordered set of item references that survives the deletion of its members: the selection, the
// clipboard, an item's reference axis and the street's main axis.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/BinaryStream.h"
#include "geom/VectorMath.h"
#include "model/TagSet.h"

namespace ulitsa {

class TAbstractItem;
class TStreetStructure;
struct TPointRecord;

class TConnectedItems {
 public:
  // A set bound to a street joins its list of sets; without a street it joins the program-wide list.
  explicit TConnectedItems(TStreetStructure* street);
  // A fixed set: `capacity` slots, nil in place of removed members.
  TConnectedItems(TStreetStructure* street, int capacity);
  ~TConnectedItems();
  TConnectedItems(const TConnectedItems&) = delete;
  TConnectedItems& operator=(const TConnectedItems&) = delete;

  bool Fixed() const { return IsFixed; }
  TStreetStructure* Street() const { return StreetRef; }
  int Count() const { return static_cast<int>(Members.size()); }
  TAbstractItem* Items(int i) const { return Members[static_cast<size_t>(i)]; }
  const std::vector<TAbstractItem*>& All() const { return Members; }
  // The members without the nil places, in order.
  std::vector<TAbstractItem*> Present() const;
  int IndexOf(const TAbstractItem* item) const;
  // The item is a member (at any place; nil is never one). Quick on large sets.
  bool Contains(const TAbstractItem* item) const;
  void Put(int i, TAbstractItem* item);
  void SetCount(int n);
  void AddItem(TAbstractItem* item);
  void RemoveItem(const TAbstractItem* item);
  // RemoveItem of every member for which `leaves` holds, in one pass.
  void RemoveWhere(const std::function<bool(const TAbstractItem*)>& leaves);
  void Delete(int i);
  void MoveItem(const TAbstractItem* item, int newIndex);
  void Clear();
  // Frees every member, from the last to the first.
  void FreeMembers();
  int TagCount(const TTagSet& tags) const;
  // Every distinct point record of the members' contours, in member and contour order.
  std::vector<TPointRecord*> CollectPoints() const;
  // Adds v once to every distinct point of the members.
  void MoveBy(const TXYZ& v);

  // "CONNECTD" block: references are read as pending (kind ident, Id) pairs and resolved once the whole
  // street is there.
  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;
  void ResolveReferences();
  bool HasPending() const { return !Pending.empty(); }

  // The self-contained block "ITMSINDP" (clipboard, copies between streets).
  void SaveIndependent(TWriteStream& s) const;
  // Reads a block into `target`: the set then holds the new items of the target street.
  void LoadIndependent(TReadStream& s, TStreetStructure& target);

  // Moves a set to another street (streets being merged).
  void Rebind(TStreetStructure* street);
  // Every set without a street.
  static const std::vector<TConnectedItems*>& Unbound();

 private:
  friend class TStreetStructure;
  void Register();
  void Unregister();
  struct TPendingRef {
    std::string Ident;
    int32_t Id = -1;
    bool Settled = false;
  };
  // Resolves pending references against a street's lists; with keepUnresolved, references that find no
  // item stay pending for a later street.
  void ResolveIn(TStreetStructure& street, bool keepUnresolved);
  TStreetStructure* StreetRef;
  bool IsFixed;
  std::vector<TAbstractItem*> Members;
  // How often each item is a member, kept for sets of more than kCountedFrom places so that adding,
  // asking and removing do not look through them all (selecting or deleting a whole street).
  static constexpr size_t kCountedFrom = 16;
  std::unique_ptr<std::unordered_map<const TAbstractItem*, int>> Counts;
  // Members[] gained `item` (Counts made once the set is large enough) or lost one place of it.
  void Gained(const TAbstractItem* item);
  void Lost(const TAbstractItem* item);
  std::vector<TPendingRef> Pending;
  size_t SlotInList = static_cast<size_t>(-1);  // position in the street's or the program-wide list
};

}  // namespace ulitsa
