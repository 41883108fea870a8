/*
 * Checks the question helpers and the small models behind the text dialogs. AskFloat, AskSingle
 * and AskInteger show the current value as text, read the answer back and either store it or leave
 * the variable alone, with one message when the text is unusable. The history tests go through the
 * settings store, where each prompt has its own section. The list and memo tests call the
 * functions that turn a dialog's end state into its answer.
 */
#include <gtest/gtest.h>

#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"
#include "session/dialogs/InputDialogs.h"

using namespace ulitsa;
using ulitsa::testing::TScriptedInputDialogs;

TEST(AskFloat, AnUneditedAnswerKeepsTheValueExactly) {
  TScriptedInputDialogs ui;
  ui.Answers = {"0.12"};  // OK on the text as shown
  // Shown with two decimals this is "0.12". An answer equal to the shown text counts as no edit,
  // so the value is not read back from it and keeps its remaining digits.
  double v = 0.123456789;
  EXPECT_TRUE(AskFloat(ui, "Длина павильона", TDialogPlace::AtMouse(), v));
  EXPECT_EQ(v, 0.123456789);
  EXPECT_EQ(ui.Shown.front(), "0.12");
  EXPECT_EQ(ui.Prompts.front(), "Длина павильона");

  float f = 1.0f / 3.0f;
  ui.Answers = {"0.33"};
  EXPECT_TRUE(AskSingle(ui, "Толщина слоя", TDialogPlace::AtMouse(), f));
  EXPECT_EQ(f, 1.0f / 3.0f);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(AskFloat, EditedAnswersAreReadWithThePoint) {
  TScriptedInputDialogs ui;
  // Blanks around a number are ignored and an exponent is taken: "1e3" gives 1000.
  ui.Answers = {"2.5", " -7.25 ", "1e3"};
  double v = 0;
  for (double want : {2.5, -7.25, 1000.0}) {
    EXPECT_TRUE(AskFloat(ui, "Расстояние", TDialogPlace::At(10, 20), v));
    EXPECT_EQ(v, want);
  }
  // Each question shows what the answer before it left: 0, then 2.5, then -7.25. The final 1000 is
  // never shown, since no fourth question follows.
  EXPECT_EQ(ui.Shown, (std::vector<std::string>{"0.00", "2.50", "-7.25"}));
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(AskFloat, RefusesTextsThatAreNoUsableNumberAndKeepsTheValue) {
  struct Case {
    const char* Answer;
    // Chooses AskSingle instead of AskFloat, for numbers that fit a double but not a float.
    bool Single;
    TNumberRange Range;
  };
  // 1e400 overflows a double; 1e39 fits one but is above the largest float, about 3.4e38. "1,5"
  // fails because the decimal sign is a point. The last two lie just outside the range 0 to 10.
  const Case cases[] = {
      {"abc", false, {}}, {"", false, {}},     {"nan", false, {}},     {"NaN", false, {}},
      {"inf", false, {}}, {"-inf", false, {}}, {"1e400", false, {}},   {"1,5", false, {}},
      {"1e39", true, {}}, {"-1e39", true, {}}, {"-1", false, {0, 10}}, {"10.5", false, {0, 10}},
  };
  for (const Case& c : cases) {
    TScriptedInputDialogs ui;
    ui.Answers = {c.Answer};
    bool ok;
    double v = 3.14159;
    float f = 3.14159f;
    if (c.Single) {
      ok = AskSingle(ui, "Число", TDialogPlace::AtMouse(), f, c.Range);
      EXPECT_EQ(f, 3.14159f) << c.Answer;
    } else {
      ok = AskFloat(ui, "Число", TDialogPlace::AtMouse(), v, c.Range);
      EXPECT_EQ(v, 3.14159) << c.Answer;
    }
    EXPECT_FALSE(ok) << c.Answer;
    // One message and no second question: only one answer is queued, so asking again would throw.
    EXPECT_EQ(ui.Messages, std::vector<std::string>{kBadNumberMessage}) << c.Answer;
  }
}

TEST(AskFloat, CancelKeepsTheValueWithoutAMessage) {
  TScriptedInputDialogs ui;
  // Two entries, one for each of the two questions below.
  ui.Answers = {std::nullopt, std::nullopt};
  double v = 0.1;
  int32_t n = 7;
  EXPECT_FALSE(AskFloat(ui, "Число", TDialogPlace::AtMouse(), v));
  EXPECT_FALSE(AskInteger(ui, "Размер текста", TDialogPlace::AtMouse(), n));
  EXPECT_EQ(v, 0.1);
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(AskInteger, TakesWholeNumbersInRangeOnly) {
  struct Case {
    const char* Answer;
    int32_t Min, Max;
    // Empty when the answer has to be refused; n then keeps its 5.
    std::optional<int32_t> Want;
  };
  constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
  // 2147483648 is one above INT32_MAX and has to be refused, not wrapped. "1e3" is refused here
  // although AskFloat takes it. 100 passes with a maximum of 100, so the bounds belong to the
  // range.
  const Case cases[] = {
      {"12", lo, hi, 12},         {" -3 ", lo, hi, -3},   {"2147483647", lo, hi, hi},
      {"2147483648", lo, hi, {}}, {"1.5", lo, hi, {}},    {"1e3", lo, hi, {}},
      {"abc", lo, hi, {}},        {"200", -100, 100, {}}, {"100", -100, 100, 100},
  };
  for (const Case& c : cases) {
    TScriptedInputDialogs ui;
    ui.Answers = {c.Answer};
    int32_t n = 5;
    EXPECT_EQ(AskInteger(ui, "Размер текста", TDialogPlace::AtMouse(), n, c.Min, c.Max), c.Want.has_value())
        << c.Answer;
    EXPECT_EQ(n, c.Want.value_or(5)) << c.Answer;
    EXPECT_EQ(ui.Messages.size(), c.Want ? 0u : 1u) << c.Answer;
    EXPECT_EQ(ui.Shown.front(), "5");
  }
}

TEST(ValueEditorHistory, EachPromptKeepsItsOwnRecentValuesNewestFirst) {
  // Set up before the first access to the settings; the checks that follow count on finding no
  // stored history.
  TScopedSettingsStore scope;
  TValueEditorHistory name("Название остановки");
  EXPECT_TRUE(name.Items().empty());
  EXPECT_FALSE(name.Width());

  name.Accept("Ленина");
  // The same prompt opened again offers the value typed the first time at the top.
  EXPECT_EQ(TValueEditorHistory("Название остановки").Items(), std::vector<std::string>{"Ленина"});
  // Another prompt has its own history.
  EXPECT_TRUE(TValueEditorHistory("Маршруты").Items().empty());

  name.Accept("Мира");
  name.Accept("ленина");  // letter case makes another value
  name.Accept("Мира");    // a repeat moves to the top
  name.Accept("");        // nothing to remember
  // The second "Мира" moved the existing entry up from the middle and added no fourth one.
  EXPECT_EQ(name.Items(), (std::vector<std::string>{"Мира", "ленина", "Ленина"}));
  // The list is stored as one string, newest first, with CR LF after every value, the last
  // included. The prompt itself names the section.
  EXPECT_EQ(RegReadString("ValueEditorForm\\Название остановки", "Items"), "Мира\r\nленина\r\nЛенина\r\n");

  for (int i = 0; i < 30; ++i) name.Accept(std::to_string(i));
  std::vector<std::string> items = name.Items();
  // The history holds 20 values. Of the numbers 0 to 29 the last twenty, 29 down to 10, remain;
  // the three names and 0 to 9 have dropped off the end.
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items.front(), "29");
  EXPECT_EQ(items.back(), "10");

  name.StoreWidth(321);
  // A second object with the same prompt sees the width while the first still lives, so StoreWidth
  // writes at once and not on destruction.
  EXPECT_EQ(TValueEditorHistory("Название остановки").Width(), 321);
  EXPECT_FALSE(TValueEditorHistory("Маршруты").Width());
}

TEST(ValueEditorHistory, APromptWithSlashesIsOneSection) {
  TScopedSettingsStore scope;
  // The second prompt equals the first up to the backslash. Were the backslash taken as a section
  // separator, the first history would sit in a subsection of the second.
  TValueEditorHistory a("Точка коррекции, X\\Y"), b("Точка коррекции, X");
  a.Accept("1");
  EXPECT_TRUE(b.Items().empty());
  EXPECT_EQ(a.Items(), std::vector<std::string>{"1"});
  // Two parts: the section of the form and the whole prompt below it.
  EXPECT_EQ(SplitSectionPath(a.Section()).size(), 2u);
}

TEST(SelectString, PreselectsTheCurrentEntryAndAnswersAsTheModeSays) {
  const std::vector<std::string> list = {"Есть", "Нет"};
  EXPECT_EQ(SelectStringIndex(list, "Нет"), 1);
  // The match is exact, letter case included; -1 means that no entry is preselected.
  EXPECT_EQ(SelectStringIndex(list, "нет"), -1);
  EXPECT_EQ(SelectStringIndex(list, "***"), -1);

  // With true the answer has to come from the list: the typed text is ignored, and an index
  // outside it, such as -1 or 5 of 2 entries, gives back the current text passed last.
  EXPECT_EQ(SelectStringAnswer(true, list, 0, "ignored", "***"), "Есть");
  EXPECT_EQ(SelectStringAnswer(true, list, -1, "typed", "***"), "***");  // nothing chosen: unchanged
  EXPECT_EQ(SelectStringAnswer(true, list, 5, "typed", "Нет"), "Нет");
  // With false the typed text is the answer, even while entry 0 is selected.
  EXPECT_EQ(SelectStringAnswer(false, list, 0, "Свободный текст", "Нет"), "Свободный текст");
}

TEST(StringsEditor, UneditedMemoKeepsTheListExactly) {
  // Joined with line breaks the list ends in "\n", which read afresh gives three lines instead of
  // four. Text equal to the memo's original therefore has to return the list itself.
  const std::vector<std::string> list = {"Первая", "", "Третья", ""};
  TStringsEditorModel m(list);
  EXPECT_EQ(m.MemoText(), "Первая\n\nТретья\n");
  EXPECT_EQ(m.Answer(m.MemoText()), list);  // the empty last line survives
  // In edited text a final line break ends the last line and does not begin an empty one.
  EXPECT_EQ(m.Answer("a\nb\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(m.Answer(""), std::vector<std::string>{});
  EXPECT_EQ(TStringsEditorModel({}).Answer(""), std::vector<std::string>{});
}
