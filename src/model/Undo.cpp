#include "model/Undo.h"

#include "model/AbstractItem.h"
#include "model/StreetStructure.h"

namespace ulitsa {

struct TUndoHistory::TEntry {
  std::string Name;
};

TUndoHistory::TUndoHistory(TStreetStructure& street) : Street(street) {}
TUndoHistory::~TUndoHistory() = default;

void TUndoHistory::Begin(const std::string& name) {
  if (Depth++ == 0) {
    Open = std::make_unique<TEntry>();
    Open->Name = name;
  }
}

void TUndoHistory::End() {
  if (Depth == 0 || --Depth > 0) return;
  Open.reset();
}

void TUndoHistory::Abort() {
  Depth = 0;
  Open.reset();
}

bool TUndoHistory::CanUndo() const { return !Done.empty(); }
bool TUndoHistory::CanRedo() const { return !Undone.empty(); }
std::string TUndoHistory::UndoName() const { return Done.empty() ? std::string() : Done.back()->Name; }
std::string TUndoHistory::RedoName() const { return Undone.empty() ? std::string() : Undone.back()->Name; }
bool TUndoHistory::Undo() { return false; }
bool TUndoHistory::Redo() { return false; }
void TUndoHistory::Clear() {
  Done.clear();
  Undone.clear();
  SavedAt = 0;
}
int TUndoHistory::Count() const { return static_cast<int>(Done.size()); }
size_t TUndoHistory::MemoryUsed() const { return 0; }
void TUndoHistory::MarkSaved() { SavedAt = static_cast<long>(Done.size()); }
void TUndoHistory::BeforeItemChange(TAbstractItem*) {}
void TUndoHistory::ItemCreated(TAbstractItem*) {}
void TUndoHistory::BeforeItemDestroyed(TAbstractItem*) {}
void TUndoHistory::BeforePointChange(TPointRecord*) {}
void TUndoHistory::PointCreated(TPointRecord*) {}
void TUndoHistory::BeforeStreetChange() {}
void TUndoHistory::Apply(TEntry&, bool) {}

TUndoStep::TUndoStep(TStreetStructure& street, const std::string& name) : Street(street) {
  Street.History().Begin(name);
}
TUndoStep::~TUndoStep() { Street.History().End(); }

void NoteItemChange(TAbstractItem* item) {
  if (item) item->Street().History().BeforeItemChange(item);
}
void NoteStreetChange(TStreetStructure& street) { street.History().BeforeStreetChange(); }

}  // namespace ulitsa
