#pragma once
// What the axis dialog does to its axis, without the window: every change goes into the axis at once (and
// the plan is redrawn), Cancel puts back the axis's own fields and the main axis as they were when it
// opened, and Ok may copy the fields into the other selected axes. The dialog is one command of the street.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plan/InfoStringAction.h"

namespace ulitsa {

class IAxisEditorUi;
class TAbstractItem;
class TAxisItem;

class TAxisEditorModel {
 public:
  static constexpr char kCaption[] = "Редактор оси";

  // `selection`: the selected items (the axes among them receive the copy on Ok); `changed` redraws the plan
  // after every change.
  TAxisEditorModel(TAxisItem& axis, std::vector<TAbstractItem*> selection, std::function<void()> changed = {});
  // Closing without Ok counts as Cancel.
  ~TAxisEditorModel();
  TAxisEditorModel(const TAxisEditorModel&) = delete;
  TAxisEditorModel& operator=(const TAxisEditorModel&) = delete;

  TAxisItem& Axis() const { return Axis_; }

  // ---- the controls' values ----
  bool IsMain() const;
  bool DrawMarks() const;
  bool DrawContour() const;
  bool ShortMarks() const;
  std::string StepText() const;
  std::string WidthText() const;
  TUiColor Color() const;
  std::string TechFlags() const;
  // The names as stored (empty shows that the default is used).
  std::string LeftName() const;
  std::string CenterName() const;
  std::string RightName() const;
  // The choices of the "Шаг" and "Ширина" drop-downs.
  static const std::vector<std::string>& StepChoices();
  static const std::vector<std::string>& WidthChoices();

  // ---- changes, each applied at once ----
  // Checked: this axis becomes the street's main axis; unchecked: the street has none.
  void SetMain(bool on);
  void SetDrawMarks(bool on);
  void SetDrawContour(bool on);
  void SetShortMarks(bool on);
  // A text that is not a number is ignored (false), and so is a step of zero or below.
  bool SetStepText(const std::string& text);
  bool SetWidthText(const std::string& text);
  void SetColor(TUiColor color);
  void SetTechFlags(const std::string& text);
  void SetLeftName(const std::string& text);
  void SetCenterName(const std::string& text);
  void SetRightName(const std::string& text);

  // ---- closing ----
  // With more than one item selected asks "Установить для остальных выбранных ?": Yes copies this axis's
  // fields into every selected axis, No copies nothing, Cancel keeps the dialog open. Answers whether the
  // dialog closes.
  bool Ok(IAxisEditorUi& ui);
  // Puts back the fields and the main axis of the opening; the street is as it was.
  void Cancel();
  bool Closed() const { return Closed_; }

 private:
  // Notes the axis, runs the change, marks the axis changed and redraws.
  template <class F>
  void Change(F&& f);
  TAxisItem& Axis_;
  std::vector<TAbstractItem*> Selection_;
  std::function<void()> Changed_;
  std::vector<uint8_t> Snapshot_;
  TAbstractItem* MainBefore_;
  bool ModifiedBefore_;
  // Opened inside another command's step: Cancel ends this one only.
  bool Nested_;
  bool Closed_ = false;
};

}  // namespace ulitsa
