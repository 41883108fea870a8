/*
 * Drives the input dialogs through their own widgets, with button clicks, key and mouse events,
 * and checks the result code, the answer and what is left in the settings. Tests that involve
 * stored histories, positions or presets open a TScopedSettingsStore before the first form. Forms
 * built directly are not run modally, so the test can operate them step by step. Calls that block
 * until the user answers need their answer queued on the event loop beforehand.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "gui/DialogTestSupport.h"
#include "gui/FloatSpinEdit.h"
#include "gui/InputForms.h"
#include "gui/QtInputDialogs.h"
#include "session/Settings.h"

using namespace ulitsa;
using namespace ulitsa::testing;

TEST(ValueEditorDialog, OkRemembersTheValueForThePromptAndCancelDoesNot) {
  // Declared before the forms, so it is destroyed after them and is still in place while they
  // close.
  TScopedSettingsStore scope;
  {
    TValueEditorForm form("Название остановки", "Ленина", TDialogPlace::At(50, 60));
    EXPECT_EQ(form.windowTitle(), "Название остановки");
    EXPECT_EQ(form.Edit->currentText(), "Ленина");
    // The starting text is shown in the edit but is not a history entry; the list stays empty
    // until an answer is accepted.
    EXPECT_EQ(form.Edit->count(), 0);
    form.Edit->setEditText("Мира");
    // The changed width is looked for again in the second form, which must open 333 wide.
    form.resize(333, form.height());
    form.OkButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Text(), "Мира");
  }
  {
    // The first form is already destroyed, so whatever this one offers must have come from the
    // settings.
    TValueEditorForm form("Название остановки", "Ленина", TDialogPlace::At(50, 60));
    ASSERT_EQ(form.Edit->count(), 1);  // the value typed the first time is offered at the top
    EXPECT_EQ(form.Edit->itemText(0), "Мира");
    EXPECT_EQ(form.Edit->currentText(), "Ленина");
    EXPECT_EQ(form.width(), 333);
    form.Edit->setEditText("Садовая");
    form.CancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  // One entry: neither the cancelled text nor the starting text was added.
  EXPECT_EQ(TValueEditorHistory("Название остановки").Items(), std::vector<std::string>{"Мира"});
  TValueEditorForm other("Маршруты", "", TDialogPlace::AtMouse());
  EXPECT_EQ(other.Edit->count(), 0);  // another prompt, another history
}

TEST(ValueEditorDialog, EnterAnswersOkAndEscapeCancel) {
  TScopedSettingsStore scope;
  TValueEditorForm form("Подпись", "К1", TDialogPlace::At(10, 10));
  form.show();
  form.Edit->setEditText("К2");
  // The key goes to the line edit inside the combo box, where typing lands, so the test also
  // covers its way from there to the dialog.
  PressKey(form.Edit->lineEdit(), Qt::Key_Return, "\r");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(TValueEditorHistory("Подпись").Items(), std::vector<std::string>{"К2"});

  TValueEditorForm again("Подпись", "К1", TDialogPlace::At(10, 10));
  again.show();
  PressKey(again.Edit->lineEdit(), Qt::Key_Escape);
  // Rejected is also what a QDialog reports before it is answered. The hidden window is the proof
  // that Escape closed it.
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST(ValueEditorDialog, StaysInsideTheWorkArea) {
  TScopedSettingsStore scope;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect avail = screen->availableGeometry();
  // The requested corner is 5 pixels from the bottom right of the work area, so the form would
  // stick out unless it is moved back. It is not shown first: the position must already be right
  // after construction.
  TValueEditorForm form("Угол", "0", TDialogPlace::At(avail.right() - 5, avail.bottom() - 5));
  EXPECT_TRUE(avail.contains(QRect(form.pos(), form.size()))) << form.x() << "," << form.y();
}

TEST(ValueEditorDialog, AskFloatThroughTheWindowKeepsAnUneditedValueExactly) {
  TScopedSettingsStore scope;
  TQtInputDialogs ui;
  double v = 0.123456789;
  QString shown;
  // Queued before AskFloat, which blocks: the zero timer fires inside the dialog's own event loop.
  // Capturing locals by reference works because the lambda runs before AskFloat returns.
  AnswerNextModal([&](QDialog* d) {
    auto* form = qobject_cast<TValueEditorForm*>(d);
    ASSERT_NE(form, nullptr);
    shown = form->Edit->currentText();
    form->OkButton->click();
  });
  EXPECT_TRUE(AskFloat(ui, "Длина павильона", TDialogPlace::AtMouse(), v));
  EXPECT_EQ(shown, "0.12");
  // The edit shows two decimals, but leaving it alone must not round the number to 0.12, hence the
  // exact comparison.
  EXPECT_EQ(v, 0.123456789);

  AnswerNextModal([](QDialog* d) {
    qobject_cast<TValueEditorForm*>(d)->Edit->setEditText("12.5");
    qobject_cast<TValueEditorForm*>(d)->OkButton->click();
  });
  EXPECT_TRUE(AskFloat(ui, "Длина павильона", TDialogPlace::AtMouse(), v));
  EXPECT_EQ(v, 12.5);
}

TEST(SelectStringDialog, FixedChoosesAnEntryFreeTakesTheText) {
  const std::vector<std::string> list = {"Заливка", "Контур"};
  // The third argument decides the mode: true limits the answer to the list, false lets the user
  // type a text that is not in it.
  TSelectStringDialog fixed(TDialogPlace::At(0, 0), "Прорисовка", true, "Контур", list);
  EXPECT_EQ(fixed.windowTitle(), "Прорисовка");
  EXPECT_FALSE(fixed.Box->isEditable());
  EXPECT_EQ(fixed.Box->currentIndex(), 1);  // the current text is preselected
  fixed.Box->setCurrentIndex(0);
  fixed.OkButton->click();
  EXPECT_EQ(fixed.result(), QDialog::Accepted);
  EXPECT_EQ(fixed.Answer(), "Заливка");

  TSelectStringDialog none(TDialogPlace::At(0, 0), "Прорисовка", true, "***", list);
  // The current text is not in the list, so no entry is selected, instead of the first one being
  // picked silently.
  EXPECT_EQ(none.Box->currentIndex(), -1);
  none.OkButton->click();
  EXPECT_EQ(none.Answer(), "***");  // nothing chosen: unchanged

  TSelectStringDialog free(TDialogPlace::At(0, 0), "Стиль заполнения", false, "Свой", list);
  EXPECT_TRUE(free.Box->isEditable());
  EXPECT_EQ(free.Box->currentText(), "Свой");
  free.Box->setEditText("Другой");
  free.OkButton->click();
  EXPECT_EQ(free.Answer(), "Другой");
}

TEST(StringsEditorDialog, OkTakesTheMemosLinesAndKeepsAnUneditedListExactly) {
  TScopedSettingsStore scope;
  const std::vector<std::string> list = {"один", "", "три", ""};
  {
    TStringsEditorForm form(list);
    // Four entries need three line breaks. The text ends with one because the last entry is empty,
    // and a split that drops a trailing empty line would lose it.
    EXPECT_EQ(form.Memo->toPlainText(), "один\n\nтри\n");
    form.OkButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Answer(), list);
    form.move(40, 50);
  }
  // Looked up after the form is destroyed, so a position saved at that moment counts as well.
  EXPECT_TRUE(RegSectionExists("StringsEditorForm\\Pos"));
  TStringsEditorForm form(list);
  form.Memo->setPlainText("a\nb");
  form.OkButton->click();
  EXPECT_EQ(form.Answer(), (std::vector<std::string>{"a", "b"}));
}

TEST(TagSetEditorDialog, ClicksToggleMarksPresetsSetThemAndCancelKeepsTheSet) {
  TScopedSettingsStore scope;
  const TTagSet initial = TTagSet::Of({TKind::RoadWay, TKind::Bort});
  TTagSetEditorForm form("Слои", TTagSet::Of({TKind::SubLayer, TKind::RoadWay, TKind::Trotuar, TKind::Bort}), initial);
  EXPECT_EQ(form.windowTitle(), "Слои");
  EXPECT_GE(form.minimumWidth(), 400);
  EXPECT_GE(form.minimumHeight(), 300);
  // Showing the form lays out the list, and the clicks below depend on the row rectangles.
  form.show();
  ASSERT_EQ(form.ListView->count(), 4);
  const QStringList want = {"Проезжая часть", "Тротуар", "Борт", "Подложка"};  // by menu group, then tag
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.ListView->item(i)->text(), want[i]);
  EXPECT_EQ(form.ListView->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form.ListView->item(1)->checkState(), Qt::Unchecked);

  // Item views take mouse events on their viewport, and visualItemRect uses its coordinates. The
  // click hits the middle of the row, not the check box, so the row itself must toggle the mark.
  ClickAt(form.ListView->viewport(), form.ListView->visualItemRect(form.ListView->item(1)).center());
  ClickAt(form.ListView->viewport(), form.ListView->visualItemRect(form.ListView->item(0)).center());
  EXPECT_EQ(form.ListView->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(form.ListView->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.Model().Marked(), TTagSet::Of({TKind::Trotuar, TKind::Bort}));

  form.PresetsBox->setEditText("Тротуары и борта");
  form.SavePresetSB->click();
  // A preset is stored under its name as the marked tags, with a semicolon after each one, the
  // last included.
  EXPECT_EQ(RegReadString("TagSetEditorForm\\Presets", "Тротуары и борта"), "Тротуар;Борт;");
  EXPECT_EQ(form.PresetsBox->count(), 1);
  form.UnselectAllSB->click();
  EXPECT_TRUE(form.Model().Marked().Empty());
  // Qt sends textActivated when the user picks an entry, not when code changes the text, so the
  // test emits it. The marks were cleared just before, so they can come back only from the preset.
  emit form.PresetsBox->textActivated("Тротуары и борта");
  EXPECT_EQ(form.ListView->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(form.ListView->item(2)->checkState(), Qt::Checked);

  form.CancelButton->click();
  // By now the marks hold the preset, yet after Cancel the answer is the set the form was opened
  // with.
  EXPECT_EQ(form.Answer(), initial);

  TTagSetEditorForm ok("Слои", TTagSet::Of({TKind::SubLayer, TKind::RoadWay, TKind::Trotuar, TKind::Bort}), initial);
  ok.SelectAllSB->click();
  ok.OkButton->click();
  EXPECT_EQ(ok.Answer(), TTagSet::Of({TKind::SubLayer, TKind::RoadWay, TKind::Trotuar, TKind::Bort}));
}

TEST(TagSetEditorDialog, PresetMenuReplacesTheSetOnlyWhenAPresetIsChosen) {
  TScopedSettingsStore scope;
  // In the text of a Qt menu action "&" marks a shortcut letter. With one in the name, the chosen
  // action must still lead back to this preset.
  WriteTagSetPreset("Газоны & обочины", TTagSet::Of({TKind::Gazon, TKind::Oboch}));
  TQtInputDialogs ui;
  TTagSet tags = TTagSet::Of({TKind::RazdPol});
  // The menu is a popup and not a modal dialog, so AnswerNextModal would not find it; the timer
  // looks for the active popup instead.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    // Down highlights the first action and Return triggers it.
    PressKey(menu, Qt::Key_Down);
    PressKey(menu, Qt::Key_Return);
  });
  EXPECT_TRUE(ui.PickTagSetPreset(tags));
  EXPECT_EQ(tags, TTagSet::Of({TKind::Gazon, TKind::Oboch}));

  QTimer::singleShot(0, [] {
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  // Closing the menu without a choice returns false and leaves the set from the first part
  // untouched.
  EXPECT_FALSE(ui.PickTagSetPreset(tags));
  EXPECT_EQ(tags, TTagSet::Of({TKind::Gazon, TKind::Oboch}));
}

TEST(FloatSpinDialog, SpinButtonsStepByTheirDigitAndTypingTakesOnlyNumbers) {
  TFloatSpinEdit edit;
  // Two whole-number places and one decimal place make three pairs of buttons, numbered from the
  // right: 0 steps by 0.1, 1 by 1 and 2 by 10. The decimal places also set how the value is
  // written, hence "2.0".
  edit.SetIntSpins(2);
  edit.SetFraSpins(1);
  edit.resize(200, 30);
  edit.show();
  edit.SetValue(2);
  EXPECT_EQ(edit.text(), "2.0");
  ASSERT_EQ(edit.SpinButtonCount(), 3);
  // QRect::right() is left + width - 1, so 199 is the last pixel column of a widget 200 wide.
  EXPECT_EQ(edit.SpinButton(0, true)->geometry().right(), 199);  // the rightmost button ends at the edge
  EXPECT_EQ(edit.SpinButton(0, true)->width(), 20);
  // The margin reaches from the leftmost button to the edge, which keeps the text from running
  // under the buttons.
  EXPECT_EQ(edit.textMargins().right(), 200 - edit.SpinButton(2, true)->x());

  std::vector<double> changes;
  QObject::connect(&edit, &TFloatSpinEdit::ValueChanged, [&](double v) { changes.push_back(v); });
  edit.SpinButton(0, true)->click();   // +0.1
  edit.SpinButton(1, true)->click();   // +1
  edit.SpinButton(2, false)->click();  // -10
  // The signal carries the new value after each click. The doubles are compared exactly, so
  // repeated steps must not pile up rounding error.
  EXPECT_EQ(changes, (std::vector<double>{2.1, 3.1, -6.9}));
  EXPECT_EQ(edit.text(), "-6.9");

  edit.selectAll();
  // With the old text selected, the first character replaces it. TypeText sends the same key code
  // for the non-digits, so the filter has to look at the text and not at the key.
  TypeText(&edit, "4x.,5");  // "x" and "," are dropped
  EXPECT_EQ(edit.text(), "4.5");
  EXPECT_EQ(edit.Value(), 4.5);
  PressKey(&edit, Qt::Key_Backspace, "\b");
  PressKey(&edit, Qt::Key_Backspace, "\b");
  // While typing, the text stays as typed and is not padded to "4.0". Changing the number of
  // decimals, further down, does rewrite it from the value.
  EXPECT_EQ(edit.text(), "4");
  EXPECT_EQ(edit.Value(), 4);
  PressKey(&edit, Qt::Key_Backspace, "\b");  // empty: not a number, the value stays
  EXPECT_EQ(edit.Value(), 4);

  edit.SetFraSpins(3);
  EXPECT_EQ(edit.SpinButtonCount(), 5);
  EXPECT_EQ(edit.text(), "4.000");
}

TEST(FloatSpinDialog, PreviewsChangesOkSendsTheFinalValueCancelTheInitial) {
  std::vector<double> sent;
  auto record = [&](double v) { sent.push_back(v); };
  {
    TFloatSpinForm form(TDialogPlace::At(0, 0), "Масштаб", record, 0.123456789, 2, 2);
    EXPECT_EQ(form.windowTitle(), "Масштаб");
    EXPECT_EQ(form.FloatSpinEdit->text(), "0.12");
    EXPECT_EQ(form.FloatSpinEdit->selectedText(), "0.12");
    form.OkButton->click();
    // A single call, made by OK. Opening the form sends nothing, and the rounded text "0.12" is
    // not read back.
    EXPECT_EQ(sent, std::vector<double>{0.123456789});  // unedited: the exact value
  }
  sent.clear();
  {
    TFloatSpinForm form(TDialogPlace::At(0, 0), "Масштаб", record, 1.5, 2, 1);
    form.FloatSpinEdit->SpinButton(0, true)->click();
    form.OkButton->click();
    // The first 1.6 is the preview sent by the click, the second the final value sent by OK.
    EXPECT_EQ(sent, (std::vector<double>{1.6, 1.6}));
  }
  sent.clear();
  {
    TFloatSpinForm form(TDialogPlace::At(0, 0), "Масштаб", record, 1.5, 2, 1);
    form.show();
    form.FloatSpinEdit->SpinButton(1, false)->click();
    PressKey(form.FloatSpinEdit, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The button steps by -1 and previews 0.5. Escape then sends the initial 1.5, so the receiver
    // is put back to where it began.
    EXPECT_EQ(sent, (std::vector<double>{0.5, 1.5}));
  }
}
