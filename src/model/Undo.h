#pragma once
// Undo and redo of the commands that change a street. A command runs inside one step (TUndoStep); while a
// step is open the street notes the first change of every point, contour, item and street-wide value it
// touches, with the state from before. Closing the step keeps those states and the ones after, so that a step
// costs what it changed, not what the street holds. Undoing puts back the states from before exactly, so that
// the street file's bytes are those of before the command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

class TStreetStructure;
class TAbstractItem;
struct TPointRecord;

class TUndoHistory {
 public:
  explicit TUndoHistory(TStreetStructure& street);
  ~TUndoHistory();
  TUndoHistory(const TUndoHistory&) = delete;
  TUndoHistory& operator=(const TUndoHistory&) = delete;

  // Steps nest: only the outermost one becomes a history entry. A step that changed nothing leaves none.
  void Begin(const std::string& name);
  void End();
  // Puts back what the open step changed so far and ends it without an entry (a refused command).
  void Abort();
  bool InStep() const { return Depth > 0; }

  bool CanUndo() const;
  bool CanRedo() const;
  std::string UndoName() const;
  std::string RedoName() const;
  // Answers false when there was nothing to undo (redo).
  bool Undo();
  bool Redo();
  void Clear();
  int Count() const;  // entries that can be undone
  // Oldest entries are dropped beyond this many.
  static constexpr int kDepth = 256;

  // Memory the entries hold, for the benchmarks.
  size_t MemoryUsed() const;

  // The street has just been saved: this state is the unmodified one.
  void MarkSaved();

  // ---- what the model tells the open step (no effect outside a step) ----
  void BeforeItemChange(TAbstractItem* item);  // fields or contour are about to change
  void ItemCreated(TAbstractItem* item);       // added to its kind's list
  void BeforeItemDestroyed(TAbstractItem* item);
  void BeforePointChange(TPointRecord* r, const TXYZ& old);  // moved from `old`
  void PointCreated(TPointRecord* r);
  void BeforeStreetChange();  // street-wide values and sets

  struct TEntry;
  struct TState;

 private:
  void Apply(TEntry& e, bool undo);
  void Finish(TEntry& e);
  void Push(std::unique_ptr<TEntry> e);
  void SetModifiedFlag();
  TState CaptureStreet() const;
  TStreetStructure& Street;
  int Depth = 0;
  bool Applying = false;
  std::unique_ptr<TEntry> Open;
  std::vector<std::unique_ptr<TEntry>> Done, Undone;
  // Position in Done of the saved state; -1 when it is no longer reachable.
  long SavedAt = 0;
};

// A command's step: Begin on construction, End on destruction.
class TUndoStep {
 public:
  TUndoStep(TStreetStructure& street, const std::string& name);
  ~TUndoStep();
  TUndoStep(const TUndoStep&) = delete;
  TUndoStep& operator=(const TUndoStep&) = delete;

 private:
  TStreetStructure& Street;
};

// Shorthands for code that changes an item's own fields (editor modules): call before the change.
void NoteItemChange(TAbstractItem* item);
void NoteStreetChange(TStreetStructure& street);

}  // namespace ulitsa
