/*
 * Checks the tag set editor and the number field with step buttons. The editor lists only the
 * kinds it is offered, yet its answer keeps initial tags outside that list, so a dialog for a few
 * kinds does not lose the others. Presets pass through the settings as text, a list of kind names.
 * The spin model turns widths and digit counts into buttons and steps, and the float editor
 * reports each change through a callback, which Cancel calls once more with the initial value.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/AbstractItem.h"
#include "session/Settings.h"
#include "session/dialogs/FloatSpinModel.h"
#include "session/dialogs/TagSetEditorModel.h"

using namespace ulitsa;

namespace {

// Keeps the order of the entries, which is what the callers compare.
std::vector<int> Tags(const TTagSetEditorModel& m) {
  std::vector<int> tags;
  for (const auto& e : m.Entries()) tags.push_back(e.Tag);
  return tags;
}

}  // namespace

TEST(TagSetEditor, ListsTheOfferedKindsAsTheNewItemMenuGroupsThem) {
  TTagSetEditorModel all(TTagSet::All(), {});
  ASSERT_EQ(all.Entries().size(), static_cast<size_t>(kKindCount));
  for (size_t i = 1; i < all.Entries().size(); ++i) {
    const auto &a = all.Entries()[i - 1], &b = all.Entries()[i];
    // A strict order by group, then by tag, also rules out that a kind is listed twice.
    EXPECT_TRUE(a.Group < b.Group || (a.Group == b.Group && a.Tag < b.Tag)) << a.Name << " before " << b.Name;
  }
  for (const auto& e : all.Entries()) {
    EXPECT_EQ(e.Name, KindByTag(e.Tag).Name);
    EXPECT_EQ(e.Group, KindByTag(e.Tag).Group);
  }
  // Sublayer (tag 0) sits in group 3, after the curbs of group 1 and the markings of group 2.
  using enum TKind;
  // The kinds are given in mixed order; the expected list depends on group and tag alone.
  TTagSetEditorModel few(TTagSet::Of({SubLayer, RoadWay, Bort, LineRazmet, Znak}), TTagSet::Of({Bort}));
  EXPECT_EQ(Tags(few),
            (std::vector<int>{TagOf(RoadWay), TagOf(Bort), TagOf(LineRazmet), TagOf(Znak), TagOf(SubLayer)}));
  EXPECT_EQ(few.Marked(), TTagSet::Of({TKind::Bort}));
}

TEST(TagSetEditor, MarksAnswerOnOkAndCancelGivesTheInitialSet) {
  // The axis and bit 38, which names no kind, are not offered.
  constexpr int kNoKind = 38;
  // Takes the set by value, so the bit is added to a copy.
  const auto withNoKind = [](TTagSet s) {
    s.Include(kNoKind);
    return s;
  };
  // Holds two tags the dialog cannot show, Axis and bit 38; both have to come through every answer
  // below.
  const TTagSet initial = withNoKind(TTagSet::Of({TKind::RoadWay, TKind::Bort, TKind::Axis}));
  TTagSetEditorModel m(TTagSet::Of({TKind::RoadWay, TKind::Trotuar, TKind::Bort}), initial);
  EXPECT_EQ(m.Answer(true), initial);  // OK without a change keeps every tag
  m.Toggle(0);                         // roadway off
  m.Toggle(1);                         // sidewalk on
  m.Toggle(99);                        // no such entry
  // Marked covers the offered kinds alone; Answer(true) adds the initial tags that were not
  // offered.
  EXPECT_EQ(m.Marked(), TTagSet::Of({TKind::Trotuar, TKind::Bort}));
  EXPECT_EQ(m.Answer(true), withNoKind(TTagSet::Of({TKind::Trotuar, TKind::Bort, TKind::Axis})));
  // False stands for Cancel: the toggles made so far do not count.
  EXPECT_EQ(m.Answer(false), initial);
  m.SelectAll();
  EXPECT_EQ(m.Marked(), TTagSet::Of({TKind::RoadWay, TKind::Trotuar, TKind::Bort}));
  m.UnselectAll();
  EXPECT_TRUE(m.Marked().Empty());
  // Even with all marks removed the tags that were not offered remain.
  EXPECT_EQ(m.Answer(true), withNoKind(TTagSet::Of({TKind::Axis})));
}

TEST(TagSetEditor, TextFormRoundTripsEverySet) {
  // The fixed seed gives the same 200 sets on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    TTagSet s;
    for (int tag = 0; tag < kKindCount; ++tag)
      if (rng() % 2) s.Include(tag);
    EXPECT_EQ(TextToTagSet(TagSetToText(s)), s) << TagSetToText(s);
  }
  // Every name is followed by ";", the last one included.
  EXPECT_EQ(TagSetToText(TTagSet::Of({TKind::RoadWay, TKind::Bort})), "Проезжая часть;Борт;");
  EXPECT_TRUE(TextToTagSet("").Empty());
}

TEST(TagSetEditor, PresetsAreStoredInTextFormAndChosenByName) {
  TScopedSettingsStore scope;
  TTagSetEditorModel m(TTagSet::Of({TKind::RoadWay, TKind::Trotuar, TKind::Gazon, TKind::Bort}),
                       TTagSet::Of({TKind::RoadWay, TKind::Bort}));
  EXPECT_TRUE(m.PresetNames().empty());
  // A preset without a name is refused.
  EXPECT_FALSE(m.SavePreset(""));
  EXPECT_TRUE(m.SavePreset("Покрытия/борта"));  // a "/" stays part of the name
  EXPECT_EQ(RegReadString("TagSetEditorForm\\Presets", "Покрытия/борта"), "Проезжая часть;Борт;");

  // A preset written elsewhere, holding a kind this dialog does not offer.
  RegWriteString("TagSetEditorForm\\Presets", "Газоны", "Газон;Дорожный знак;");
  EXPECT_EQ(m.PresetNames(), (std::vector<std::string>{"Газоны", "Покрытия/борта"}));
  EXPECT_TRUE(m.ChoosePreset("Газоны"));
  EXPECT_EQ(m.Marked(), TTagSet::Of({TKind::Gazon}));
  // An unknown name answers false and leaves the marks as they were.
  EXPECT_FALSE(m.ChoosePreset("Нет такого"));
  EXPECT_EQ(m.Marked(), TTagSet::Of({TKind::Gazon}));
  EXPECT_TRUE(m.ChoosePreset("Покрытия/борта"));
  EXPECT_EQ(m.Marked(), TTagSet::Of({TKind::RoadWay, TKind::Bort}));

  EXPECT_EQ(ReadTagSetPreset("Газоны"), TTagSet::Of({TKind::Gazon, TKind::Znak}));
  EXPECT_FALSE(ReadTagSetPreset("Нет такого"));
}

TEST(FloatSpinEdit, ButtonsStepByTheirDigitFromRightToLeft) {
  // Two integer digits, one fraction digit and the value 2.0. That gives three buttons, with steps
  // 0.1, 1 and 10.
  TFloatSpinModel m(2, 1, 2.0);
  // Height 30: buttons 20 wide, a gap of 7 between the fraction and the integer buttons.
  const auto b = m.Buttons(200, 30);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].Left, 180);
  EXPECT_DOUBLE_EQ(b[0].Step, 0.1);
  // 200 - 20 = 180 for the first button; another button and the gap of 7 give 180 - 20 - 7 = 153.
  EXPECT_EQ(b[1].Left, 153);
  EXPECT_EQ(b[1].Step, 1);
  EXPECT_EQ(b[2].Left, 133);
  EXPECT_EQ(b[2].Step, 10);
  for (const auto& x : b) EXPECT_EQ(x.Width, 20);
  // The text ends where the leftmost button begins.
  EXPECT_EQ(m.TextAreaWidth(200, 30), 133);

  EXPECT_TRUE(m.Spin(b[0].Step, true));
  // The comparison is exact: a step has to land on the same double as the decimal 2.1, not merely
  // near it.
  EXPECT_EQ(m.Value(), 2.1);
  EXPECT_EQ(m.Text(), "2.1");
  EXPECT_TRUE(m.Spin(b[1].Step, true));
  EXPECT_EQ(m.Value(), 3.1);
  EXPECT_TRUE(m.Spin(b[2].Step, false));
  EXPECT_EQ(m.Value(), -6.9);
  EXPECT_EQ(m.Text(), "-6.9");
  // 69 steps of 0.1 lead from -6.9 to exactly 0. Plain adding would gather rounding errors, and
  // the text could then come out as "-0.0".
  for (int i = 0; i < 69; ++i) m.Spin(b[0].Step, true);  // no drift from adding tenths
  EXPECT_EQ(m.Value(), 0);
  EXPECT_EQ(m.Text(), "0.0");

  TFloatSpinModel three(0, 3, 0.5);
  const auto f = three.Buttons(100, 30);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_DOUBLE_EQ(f[0].Step, 0.001);
  EXPECT_DOUBLE_EQ(f[2].Step, 0.1);
  // Three buttons of 20 leave 100 - 60 = 40.
  EXPECT_EQ(three.TextAreaWidth(100, 30), 40);  // no gap without integer buttons
  EXPECT_EQ(three.Text(), "0.500");
  // Without fraction digits 7.6 is rounded to 8 and padded on the left to three characters.
  EXPECT_EQ(TFloatSpinModel(0, 0, 7.6).Text(), "  8");
  // Two buttons and the gap need 47, more than the 10 there are; the width stops at 0 and does not
  // turn negative.
  EXPECT_EQ(TFloatSpinModel(1, 1).TextAreaWidth(10, 30), 0);
}

TEST(FloatSpinEdit, TypingTakesNumberCharactersAndOnlyNumbersSetTheValue) {
  // Control characters such as backspace pass, so that editing keys work, but CR and LF do not.
  // "e" and "+" are refused although they can occur in a number's text.
  for (char32_t c : {U'-', U'.', U'0', U'9', U'\b', U'\x7f', U'\x01'}) EXPECT_TRUE(TFloatSpinModel::AcceptsChar(c));
  for (char32_t c : {U'\r', U'\n', U'a', U'e', U',', U'+', U' ', U'ж'}) EXPECT_FALSE(TFloatSpinModel::AcceptsChar(c));

  TFloatSpinModel m(2, 2, 1.25);
  EXPECT_TRUE(m.TextChanged("3.5"));
  EXPECT_EQ(m.Value(), 3.5);
  // "-" and "." occur while a number is being typed, so they raise no error; the last good value
  // stays until the text is a number again.
  for (const char* bad : {"", "-", ".", "3.5.", "nan", "1e999"}) {
    EXPECT_FALSE(m.TextChanged(bad)) << bad;
    EXPECT_EQ(m.Value(), 3.5) << bad;
  }
  // False therefore means that the value did not change, not that the text is bad.
  EXPECT_FALSE(m.TextChanged("3.50"));  // the same value: no change
}

TEST(EditFloat, PreviewsEveryChangeAndCancelSendsTheInitialValue) {
  std::vector<double> sent;
  TEditFloatModel ok([&](double v) { sent.push_back(v); }, 0.123456789);
  ok.Ok();  // nothing edited: the exact initial value, not its shown text
  EXPECT_EQ(sent, std::vector<double>{0.123456789});

  sent.clear();
  TEditFloatModel edit([&](double v) { sent.push_back(v); }, 1.5);
  edit.Changed(1.6);
  edit.Changed(1.7);
  edit.Ok();
  // Two previews, then Ok sends the final value once more. A receiver has to cope with the same
  // value twice in a row.
  EXPECT_EQ(sent, (std::vector<double>{1.6, 1.7, 1.7}));

  sent.clear();
  TEditFloatModel cancel([&](double v) { sent.push_back(v); }, 1.5);
  cancel.Changed(9);
  cancel.Cancel();
  // The receiver already holds the previewed 9, so Cancel has to send 1.5 to undo it.
  EXPECT_EQ(sent, (std::vector<double>{9, 1.5}));
  EXPECT_EQ(cancel.CurrentValue(), 1.5);
}
