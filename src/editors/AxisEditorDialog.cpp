// The axis dialog's work on its axis.
#include "editors/AxisEditorDialog.h"

#include "base/BinaryStream.h"
#include "base/Numbers.h"
#include "editors/AxisEditor.h"
#include "editors/BortEditor.h"
#include "items/AxisItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"

namespace ulitsa {

namespace {

// The bytes must come from FieldsOf: SaveFields and LoadFields share one layout, so a field added
// to one has to be added to the other.
void LoadFieldsExactly(TAxisItem& axis, const std::vector<uint8_t>& fields) {
  TReadStream r(fields.data(), fields.size(), "axis settings");
  axis.LoadFields(r);
}

std::vector<uint8_t> FieldsOf(const TAxisItem& axis) {
  TWriteStream w;
  axis.SaveFields(w);
  return w.TakeBytes();
}

// Numbers beyond ±3.4e38 are refused like text that is no number, since the setters narrow the
// result to float and the largest float is about 3.4028e38. A value of 1e39 therefore gives
// nullopt and never reaches the cast.
std::optional<double> NumberOf(const std::string& text) {
  const auto v = ParseFloat(text);
  if (!v || *v > 3.4e38 || *v < -3.4e38) return std::nullopt;
  return v;
}

}  // namespace

// The starting state is captured in the initializers, before the body opens a history step. InStep
// in particular has to be read first, because after Begin it could no longer tell an enclosing
// command's step from this one.
TAxisEditorModel::TAxisEditorModel(TAxisItem& axis, std::vector<TAbstractItem*> selection,
                                   std::function<void()> changed)
    : Axis_(axis), Selection_(std::move(selection)), Changed_(std::move(changed)), Snapshot_(FieldsOf(axis)),
      MainBefore_(axis.Street().MainAxis()), ModifiedBefore_(axis.Street().Modified),
      Nested_(axis.Street().History().InStep()) {
  Axis_.Street().History().Begin(kCaption);
}

// The step opened by the constructor is closed by either Ok or Cancel; a model destroyed while
// still open takes the Cancel path, so the step is not left hanging.
TAxisEditorModel::~TAxisEditorModel() {
  if (!Closed_) Cancel();
}

bool TAxisEditorModel::IsMain() const { return IsMainAxis(Axis_); }
bool TAxisEditorModel::DrawMarks() const { return Axis_.DrawMarks; }
bool TAxisEditorModel::DrawContour() const { return Axis_.DrawContour; }
bool TAxisEditorModel::ShortMarks() const { return Axis_.ShortMarks; }
std::string TAxisEditorModel::StepText() const { return FormatFloat(Axis_.MarkStep()); }
std::string TAxisEditorModel::WidthText() const { return FormatFloat(Axis_.MarkWidth); }
TUiColor TAxisEditorModel::Color() const {
  return UiRgb(ColorR(Axis_.Color), ColorG(Axis_.Color), ColorB(Axis_.Color));
}
std::string TAxisEditorModel::TechFlags() const { return Axis_.TechFlags; }
std::string TAxisEditorModel::LeftName() const { return Axis_.StoredLeftName(); }
std::string TAxisEditorModel::CenterName() const { return Axis_.StoredCenterName(); }
std::string TAxisEditorModel::RightName() const { return Axis_.StoredRightName(); }

const std::vector<std::string>& TAxisEditorModel::StepChoices() {
  static const std::vector<std::string> list{"10", "50", "100"};
  return list;
}
const std::vector<std::string>& TAxisEditorModel::WidthChoices() {
  static const std::vector<std::string> list{"10", "25", "50"};
  return list;
}

// The axis is noted before f touches it, because undo needs the state from before the change. The
// redraw comes last so that it shows the new values.
template <class F>
void TAxisEditorModel::Change(F&& f) {
  NoteItemChange(&Axis_);
  f();
  Axis_.Points.MarkChanged(true);
  if (Changed_) Changed_();
}

// The main axis belongs to the street, so the street is noted here and not the axis. Switching on
// and off again does not bring back an earlier main axis: if B was main at the opening, the street
// ends with none until Cancel restores B.
void TAxisEditorModel::SetMain(bool on) {
  if (on == IsMain()) return;
  TStreetStructure& street = Axis_.Street();
  NoteStreetChange(street);
  ulitsa::SetMainAxis(street, on ? &Axis_ : nullptr);
  if (Changed_) Changed_();
}

void TAxisEditorModel::SetDrawMarks(bool on) {
  Change([&] { Axis_.DrawMarks = on; });
}
void TAxisEditorModel::SetDrawContour(bool on) {
  Change([&] { Axis_.DrawContour = on; });
}
void TAxisEditorModel::SetShortMarks(bool on) {
  Change([&] { Axis_.ShortMarks = on; });
}

bool TAxisEditorModel::SetStepText(const std::string& text) {
  const auto v = NumberOf(text);
  // The second test catches a positive double that becomes zero as a float: 1e-60 passes the first
  // one but would be stored as a step of 0.
  if (!v || *v <= 0 || static_cast<float>(*v) <= 0) return false;
  if (static_cast<float>(*v) == Axis_.MarkStep()) return true;
  Change([&] { Axis_.SetMarkStep(*v); });
  return true;
}

bool TAxisEditorModel::SetWidthText(const std::string& text) {
  const auto v = NumberOf(text);
  if (!v) return false;
  // An unchanged width counts as accepted but skips the note and the redraw. Unlike the step, zero
  // and negative widths are taken.
  if (static_cast<float>(*v) == Axis_.MarkWidth) return true;
  Change([&] { Axis_.MarkWidth = static_cast<float>(*v); });
  return true;
}

void TAxisEditorModel::SetColor(TUiColor color) {
  Change([&] {
    // The colour is unpacked from 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99. The
    // alpha becomes 255 whatever it was before.
    Axis_.Color = MakeColor(static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color), 255);
  });
}

void TAxisEditorModel::SetTechFlags(const std::string& text) {
  if (text == Axis_.TechFlags) return;
  Change([&] { Axis_.TechFlags = text; });
}
void TAxisEditorModel::SetLeftName(const std::string& text) {
  if (text == Axis_.StoredLeftName()) return;
  Change([&] { Axis_.SetLeftName(text); });
}
void TAxisEditorModel::SetCenterName(const std::string& text) {
  if (text == Axis_.StoredCenterName()) return;
  Change([&] { Axis_.SetCenterName(text); });
}
void TAxisEditorModel::SetRightName(const std::string& text) {
  if (text == Axis_.StoredRightName()) return;
  Change([&] { Axis_.SetRightName(text); });
}

// The question depends on the size of the whole selection, even if the other items are not axes.
bool TAxisEditorModel::Ok(IAxisEditorUi& ui) {
  if (Closed_) return true;
  if (Selection_.size() > 1) {
    switch (ui.AskYesNoCancel(kSetForOthersQuestion)) {
      // Returning before Closed_ is set keeps the history step open, so the dialog can go on
      // editing and may still be cancelled.
      case TYesNoCancel::Cancel: return false;
      case TYesNoCancel::No: break;
      case TYesNoCancel::Yes: {
        const std::vector<uint8_t> fields = FieldsOf(Axis_);
        for (TAbstractItem* item : Selection_) {
          TAxisItem* other = AsAxis(item);
          // Items that are not axes are passed over, and so is the edited axis, which already
          // holds these fields.
          if (!other || other == &Axis_) continue;
          NoteItemChange(other);
          LoadFieldsExactly(*other, fields);
        }
        if (Changed_) Changed_();
        break;
      }
    }
  }
  Closed_ = true;
  Axis_.Street().History().End();
  return true;
}

void TAxisEditorModel::Cancel() {
  if (Closed_) return;
  // Set before the restoring work, so a second Cancel or the destructor finds nothing left to do.
  Closed_ = true;
  TStreetStructure& street = Axis_.Street();
  // Comparing the serialized fields avoids noting and reloading an axis that was not changed or
  // was changed back.
  if (FieldsOf(Axis_) != Snapshot_) {
    NoteItemChange(&Axis_);
    LoadFieldsExactly(Axis_, Snapshot_);
  }
  if (street.MainAxis() != MainBefore_) {
    NoteStreetChange(street);
    ulitsa::SetMainAxis(street, MainBefore_);
  }
  // Inside another command's step, this one is only ended, since the values are already put back
  // above and the outer command goes on. On its own, the step is dropped with Abort.
  if (Nested_)
    street.History().End();
  else
    street.History().Abort();
  // Restored after the step is closed, so that the notes and the reloading above cannot leave a
  // different flag behind.
  street.Modified = ModifiedBefore_;
  if (Changed_) Changed_();
}

}  // namespace ulitsa
