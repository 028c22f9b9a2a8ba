// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Zbform1.h"

#include "platform/AccessibleButton.h"
#include "platform/Announcements.h"
#include "platform/ScreenReader.h"
#include "platform/UnseenControls.h"
#include "platform/WindowMenu.h"
#include "platform/WindowSystem.h"
#include "testdata/Bank.h"
#include "testdata/Rules.h"

#include <QApplication>
#include <QKeyEvent>

#include <optional>

using namespace testdata;
using vcl::operator""_ansi;
using vcl::AnsiString;
using vcl::IntToStr;

TBForm1* BForm1 = nullptr;
int NumberCellWidth = 0;

namespace {

struct TBounds {
    int Left, Top, Width, Height;
};

// Fonts of the stored layout: character heights in pixels.
constexpr vcl::TFontSpec kFont11{11, false};
constexpr vcl::TFontSpec kFont19{19, false};
constexpr vcl::TFontSpec kFont19Navy{19, false, vcl::clNavy};
constexpr vcl::TFontSpec kFont19Maroon{19, false, vcl::clMaroon};
constexpr vcl::TFontSpec kFont19Bold{19, true};
constexpr vcl::TFontSpec kFont16Bold{16, true};
constexpr vcl::TFontSpec kFont13Bold{13, true};
constexpr std::nullopt_t kParentFont = std::nullopt;

// The longest text the question box holds, however it enters: far more than a question holds (167
// characters at most), and laid out at once even as one word (a few milliseconds; 65,536 take a quarter
// of a second, superlinearly).
constexpr int kLongestQuestionText = 4096;

// One control of the stored layout. Controls are made in the order of the layout, which is also their
// tab order and their stacking order (a later sibling lies above an earlier one).
template <class Control>
Control* Make(QWidget* parent, const char* name, TBounds bounds, const AnsiString& caption,
              std::optional<vcl::TFontSpec> font) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    if (font) control->SetFont(*font);
    control->SetCaption(caption);
    return control;
}

using vcl::SetAccessibleDescription;
using vcl::SetAccessibleName;

// Which question of how many, as a screen reader hears it before the question or the answer.
QString QuestionHeading(int n) { return QStringLiteral("Вопрос %1 из %2. ").arg(n).arg(QuestionCount); }

// A cell is lime once its question has been shown; its accessible state and name say the same to a
// screen reader. In the name, not a description: a reader shows a button's name on the braille line and
// in its Where Am I, never its description; the name is then all it says, once.
void MarkCell(vcl::TPanel* cell, bool shown) {
    cell->SetColor(shown ? vcl::clLime : vcl::clBtnFace);
    cell->SetVisited(shown);
    SetAccessibleName(cell, QStringLiteral("%1 из %2. ").arg(vcl::ToQString(cell->Caption())).arg(QuestionCount) +
                                (shown ? QStringLiteral("Вопрос показан") : QStringLiteral("Вопрос не показан")));
}

// What a screen reader says beyond the captions. The strip's caption is never seen, so it has a name of
// its own; the window's description is the topic, read with the title when the window comes up.
void NameForScreenReaders(TBForm1& f) {
    f.Panel3->setAccessibleName(QStringLiteral("Номера вопросов"));
    platform::LabelButtonsByOwnTextOnly(f.GroupBox1);
}

QString ResultForScreenReaders(const TBForm1& f) {
    return vcl::ToQString(f.Lab2->Caption()) + QStringLiteral(" ") + vcl::ToQString(f.Lab3->Caption());
}

// After the result the answer group takes no focus: a display puts it on the question box instead, which
// a screen reader then reads as which question, the whole question and the stored answer.
void DescribeFrozenQuestion(TBForm1& f, int n, const AnsiString& given) {
    QString answer = QStringLiteral("Ответ не выбран.");
    for (int k = 1; k <= 4; ++k)
        if (given == IntToStr(k))
            answer =
                QStringLiteral("Выбран ответ: ") + vcl::ToQString(f.RadioButton(k)->Caption()) + QStringLiteral(".");
    // The stored answer in the name, which a reader says and puts on the braille line before the line at
    // the caret, the whole question (a line is a paragraph to a reader).
    SetAccessibleName(f.RichEdit1, QuestionHeading(n) + answer);
}

// The answer group is named by the question it answers: a screen reader says it as the focus enters the
// group, which every display of a question makes it do (see ShowQuestion), and an option is labelled by
// its own text only, in a group no reader takes for a radio group's label, so the question is not said
// again with every option (see LabelButtonsByOwnTextOnly).
QString QuestionForScreenReaders(int n, const AnsiString& question) {
    return QuestionHeading(n) + vcl::ToQString(question);
}

// Page Down and Page Up anywhere in the window show the next and the previous question: a click on the
// cell after or before the one last clicked, wherever the strip's focus mark stands, while the strip is
// shown, once the control with the focus has passed them on (a screen reader is offered them first).
bool PageThroughQuestions(vcl::TPanelRow& cells, const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int step = key->key() == Qt::Key_PageDown ? 1 : key->key() == Qt::Key_PageUp ? -1 : 0;
    if (step == 0 || !cells.Shown()) return false;
    // With NumLock off the keypad's 9 and 3 are Page Up and Page Down, and a screen reader's review keys.
    // Qt's bridge hands a key to the program when the reader answers late (over 100 ms), consumed or not:
    // while a screen reader runs, those keys are left to it. Any other client of the accessibility bus
    // (an on-screen keyboard, a test tool) takes no keys: for it they page.
    if ((key->modifiers() & Qt::KeypadModifier) && platform::ScreenReaderRuns()) return true;
    // A held key pages once.
    if (!key->isAutoRepeat()) cells.ClickNeighbour(step);
    return true;
}

}  // namespace

TBForm1::TBForm1() {
    LoadStoredLayout();
    // Nothing longer than any question could be is laid out in the question box (Qt takes seconds over a
    // huge text): not from the keyboard, the clipboard, a drop, an input method or the accessibility bus.
    RichEdit1->SetMaxLength(kLongestQuestionText);
    BindEvents();
    NameForScreenReaders(*this);
    OnAnswerSheetReset = [this] {
        Button4->SetEnabled(false);
        Button5->SetEnabled(false);
    };
}

TBForm1::~TBForm1() {
    OnAnswerSheetReset = nullptr;
    if (BForm1 == this) BForm1 = nullptr;
}

void TBForm1::LoadStoredLayout() {
    using namespace vcl;
    setObjectName(QStringLiteral("BForm1"));
    SetCaption("Компьютерное тестирование"_ansi);
    SetColor(TColor(16744576));
    SetWindowState(wsMaximized);
    SetBorderIcons({.SystemMenu = true, .Minimize = true, .Maximize = false});
    SetBounds(192, 119, 747, 829);
    // The client area the test screen was laid out in: a maximized window on a screen 1024 wide, its test
    // panel 600 high from the top of 100 with the 960 of the strip of cells inside it, 8 clear all round.
    SetScrollRange(1016, 708);
    TControlOf::SetFont(kFont11);
    // The controls are made in the font of most of the texts the window shows.
    SetMakingFont(kFont19);

    //                       parent     name       left, top, width x height  caption            font
    Panel1 = Make<TPanel>(this, "Panel1", {-8, 32, 713, 745}, "Panel1"_ansi, kFont11);
    Lab1 = Make<TLabel>(Panel1, "Lab1", {24, 32, 41, 24}, "Lab1"_ansi, kFont19Navy);
    Button1 = Make<TButton>(Panel1, "Button1", {100, 110, 140, 50}, "Вариант 1"_ansi, kFont19);
    Button2 = Make<TButton>(Panel1, "Button2", {100, 200, 140, 50}, "Вариант 2"_ansi, kFont19);
    Button3 = Make<TButton>(Panel1, "Button3", {100, 280, 140, 50}, "Вариант 3"_ansi, kFont19);
    Panel2 = Make<TPanel>(Panel1, "Panel2", {8, 340, 649, 373}, "Panel2"_ansi, kParentFont);
    Lab2 = Make<TLabel>(Panel2, "Lab2", {40, 208, 41, 24}, "Lab2"_ansi, kFont19Maroon);
    Lab3 = Make<TLabel>(Panel2, "Lab3", {40, 256, 41, 24}, "Lab3"_ansi, kFont19Maroon);
    RichEdit1 = Make<TRichEdit>(Panel2, "RichEdit1", {16, 80, 185, 33}, AnsiString(), kFont19);
    Button4 = Make<TButton>(Panel2, "Button4", {40, 120, 100, 30}, "Результат"_ansi, kFont13Bold);
    Button5 = Make<TButton>(Panel2, "Button5", {40, 168, 100, 30}, "Очистить"_ansi, kFont13Bold);
    GroupBox1 = Make<TGroupBox>(Panel2, "GroupBox1", {224, 60, 233, 260}, "Ответы"_ansi, kFont16Bold);
    RadioButton1 = Make<TRadioButton>(GroupBox1, "RadioButton1", {16, 44, 180, 17}, "RadioButton1"_ansi, kFont16Bold);
    RadioButton2 = Make<TRadioButton>(GroupBox1, "RadioButton2", {16, 94, 180, 17}, "RadioButton2"_ansi, kParentFont);
    RadioButton3 = Make<TRadioButton>(GroupBox1, "RadioButton3", {16, 144, 180, 17}, "RadioButton3"_ansi, kParentFont);
    RadioButton4 = Make<TRadioButton>(GroupBox1, "RadioButton4", {16, 194, 180, 30}, "RadioButton4"_ansi, kParentFont);
    Panel3 = Make<TPanel>(Panel2, "Panel3", {24, 10, 601, 40}, "Panel3"_ansi, kFont19Bold);
    for (int n = 1; n <= QuestionCount; ++n) {
        const std::string name = "P" + std::to_string(n);
        // P1 and P24 carry a font of their own, equal to the strip's; the others take the strip's.
        const auto font = (n == 1 || n == QuestionCount) ? std::optional(kFont19Bold) : kParentFont;
        cells_[static_cast<size_t>(n - 1)] =
            Make<TPanel>(Panel3, name.c_str(), {20 * (n - 1), 0, 20, 40}, IntToStr(n), font);
        MarkCell(cells_[static_cast<size_t>(n - 1)], false);
    }
    RichEdit1->Lines->Add("RichEdit1"_ansi);

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetInterval(1800000);
    Timer1->SetEnabled(false);

    options_ = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    cellRow_ = new TPanelRow(Panel3, std::vector<TPanel*>(cells_.begin(), cells_.end()));
}

void TBForm1::BindEvents() {
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnActivate = [this](TObject* sender) { FormActivate(sender); };
    OnClose = [this](TObject* sender, vcl::TCloseAction& action) { FormClose(sender, action); };
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
    Button3->OnClick = [this](TObject* sender) { Button3Click(sender); };
    Button4->OnClick = [this](TObject* sender) { Button4Click(sender); };
    Button5->OnClick = [this](TObject* sender) { Button5Click(sender); };
    for (int n = 1; n <= QuestionCount; ++n) P(n)->OnClick = [this, n](TObject* sender) { PClick(sender, n); };
    for (int k = 1; k <= 4; ++k) RadioButton(k)->OnClick = [this, k](TObject* sender) { RadioButtonClick(sender, k); };
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
    cellRow_->OnWindowKeyPress = [this](QKeyEvent* key) { return PageThroughQuestions(*cellRow_, key); };
    // The question box leaves the paging keys to the window.
    RichEdit1->SetWindowKeys({Qt::Key_PageDown, Qt::Key_PageUp});
    // An X server's repeats of a held Page key read late would pass for new presses.
    platform::PassHeldPageKeysOnce();
    // A window menu's key does nothing here (with no window manager it would be a Space on the focus).
    platform::IgnoreWindowMenuKeys();
}

void TBForm1::FormCreate(TObject*) {
    Panel1->SetCaption(AnsiString());
    Panel2->SetCaption(AnsiString());
    Lab1->SetCaption("Тема : Основные устройства и программное обеспечение компьютера"_ansi);
    // The topic is said with the button the focus rests on as the window comes up and after "Очистить":
    // every Orca says a focused button's description, where Orca 48 leaves a window's unsaid when it takes
    // the window for its prior object (the window coming up after the focus was cleared).
    SetAccessibleDescription(Button1, vcl::ToQString(Lab1->Caption()));
    Panel2->Hide();
    // Lab2 and Lab3 lie on Panel2; hidden as well, they stay hidden when a start shows Panel2.
    Lab2->Hide();
    Lab3->Hide();
    // The result line takes the focus when the result comes (see ShowResult).
    Lab2->setFocusPolicy(Qt::TabFocus);
    Button2->SetTop(190);
    Button3->SetTop(270);
}

void TBForm1::FormActivate(TObject*) {
    Panel1->SetAlign(vcl::alClient);
    CreateTestLists();
    ResetAnswerSheet();
}

void TBForm1::FormClose(TObject*, vcl::TCloseAction&) {
    ScreenKeeper1.Release();
    ReleaseTestLists();
}

void TBForm1::Button1Click(TObject*) { StartVariant(LoadVariant1); }
void TBForm1::Button2Click(TObject*) { StartVariant(LoadVariant2); }
void TBForm1::Button3Click(TObject*) { StartVariant(LoadVariant3); }

void TBForm1::StartVariant(void (*loadVariant)()) {
    // The variant buttons lie under the test panel while a test is loaded, and can still be reached.
    if (!StartAllowed(TestLists)) return;
    loadVariant();
    PrepareTestScreen();
    platform::ReportCoverageForScreenReaders(Panel1);
    SetVariantButtonsTabStops(false);
    MarkCell(P(1), true);
    CurrentQuestion = 1;
    ShowQuestion();
    cellRow_->SetCurrent(P(1));
}

void TBForm1::SetVariantButtonsTabStops(bool tabStops) {
    for (vcl::TButton* button : {Button1, Button2, Button3}) button->SetTabStop(tabStops);
}

void TBForm1::PClick(TObject*, int n) {
    MarkCell(P(n), true);
    CurrentQuestion = n;
    ShowQuestion();
}

void TBForm1::RadioButtonClick(TObject*, int k) { GivenAnswers->SetStrings(CurrentQuestion - 1, IntToStr(k)); }

void TBForm1::Button4Click(TObject*) { ShowResult(); }

void TBForm1::Timer1Timer(TObject*) { ShowResult(); }

void TBForm1::Button5Click(TObject*) {
    // Back to the choice of variant: the variant buttons are Tab stops again before the test panel goes,
    // so the focus passes to the first of them.
    SetVariantButtonsTabStops(true);
    SetAccessibleName(RichEdit1, QString());
    Panel2->Hide();
    Lab2->Hide();
    Lab3->Hide();
    CorrectCount = 0;
    GroupBox1->SetEnabled(true);
    EmptyTestLists();
    ResetAnswerSheet();
    for (int n = 1; n <= QuestionCount; ++n) MarkCell(P(n), false);
    Timer1->SetEnabled(TimeLimitRuns(TTestStep::Clear));
    ScreenKeeper1.Release();
    platform::ReportCoverageForScreenReaders(Panel1);
    Button1->SetFocus();
}

void PrepareTestScreen() {
    TBForm1& f = *BForm1;
    StartTime = vcl::Time();
    f.Timer1->SetEnabled(TimeLimitRuns(TTestStep::Start));
    f.ScreenKeeper1.Hold();
    f.Panel2->SetTop(100);
    f.Panel2->SetHeight(600);
    f.Panel2->SetWidth(f.Panel1->Width() - 16);
    f.Panel2->Show();
    f.RichEdit1->SetTop(80);
    f.RichEdit1->SetHeight(100);
    f.RichEdit1->SetLeft(20);
    f.RichEdit1->SetWidth(f.Panel2->Width() - 40);
    f.GroupBox1->SetTop(210);
    f.GroupBox1->SetHeight(260);
    f.GroupBox1->SetLeft(40);
    f.GroupBox1->SetWidth(920);
    for (int k = 1; k <= 4; ++k) f.RadioButton(k)->SetWidth(880);
    for (int k = 1; k <= 4; ++k) f.RadioButton(k)->SetHeight(40);
    f.Button4->SetTop(490);
    f.Button5->SetTop(540);
    f.Lab2->SetTop(494);
    f.Lab2->SetLeft(200);
    f.Lab3->SetTop(544);
    f.Lab3->SetLeft(200);
    CorrectCount = 0;
    f.Panel3->SetTop(20);
    f.Panel3->SetLeft(30);
    f.Panel3->SetWidth(960);
    NumberCellWidth = 40;
    f.P(1)->SetWidth(NumberCellWidth);
    for (int n = 2; n <= QuestionCount; ++n) {
        f.P(n)->SetWidth(NumberCellWidth);
        f.P(n)->SetLeft(f.P(n - 1)->Left() + NumberCellWidth);
    }
}

namespace {

// Gives the control the focus, told to a screen reader once: Qt tells of a focus that moves to another
// control of the active window; one that stays where it was (on the same option, now a new accessible
// object) is told here.
template <class Control>
void FocusOnce(Control* control) {
    const QWidget* before = QApplication::focusWidget();
    control->SetFocus();
    if (QApplication::focusWidget() == before || !control->isActiveWindow()) platform::FocusForScreenReaders(control);
}

}  // namespace

void ShowQuestion() {
    TBForm1& f = *BForm1;
    const int n = CurrentQuestion;
    const int r = n - 1;
    MarkShown(VisitedMarks, n);
    // The same options show another question: new accessible objects for them, so that a screen reader
    // takes the focus below as entering the group anew and says the question and the option.
    const bool answering = f.GroupBox1->Enabled();
    if (answering) platform::RenewForScreenReaders(f.GroupBox1);
    // The lines cleared and the question added, in one change of the text.
    f.RichEdit1->Lines->SetText(QuestionTexts->Strings(r));
    f.RadioButton1->SetCaption(OptionTexts1->Strings(r));
    f.RadioButton2->SetCaption(OptionTexts2->Strings(r));
    f.RadioButton3->SetCaption(OptionTexts3->Strings(r));
    f.RadioButton4->SetCaption(OptionTexts4->Strings(r));
    // Each option is named with its place among the four: a reader's braille line and its Where Am I show
    // an option's name and nothing of its place (Qt tells no group membership).
    for (int k = 1; k <= 4; ++k)
        SetAccessibleName(f.RadioButton(k),
                          vcl::ToQString(f.RadioButton(k)->Caption()) + QStringLiteral(", %1 из 4").arg(k));
    SetAccessibleName(f.GroupBox1, QuestionForScreenReaders(n, QuestionTexts->Strings(r)));
    for (int k = 1; k <= 4; ++k) f.RadioButton(k)->SetChecked(false);
    // Checking the stored answer runs its option's handler here, which writes back the same value.
    const AnsiString& given = GivenAnswers->Strings(r);
    for (int k = 1; k <= 4; ++k) {
        if (given == IntToStr(k)) {
            f.RadioButton(k)->SetChecked(true);
            break;
        }
    }
    // After the check, so that the focus enters the group at the stored answer, as Tab does; a Space
    // there leaves the answer as it is. After the result it goes to the question box, whose keys change
    // nothing of the test.
    if (answering) {
        FocusOnce(f.GroupBox1);
    } else {
        // Renewed after its text has changed: a screen reader that hears of a change of text in the object
        // with the focus reads the line only, not the object. Described once renewed, so that the new name
        // and description wait for the focus, which makes a reader ask for them.
        platform::RenewForScreenReaders(f.RichEdit1);
        DescribeFrozenQuestion(f, n, given);
        FocusOnce(f.RichEdit1);
    }
    if (!EveryQuestionShown(VisitedMarks)) return;
    f.Button4->SetEnabled(true);
    f.Button5->SetEnabled(true);
}

void ShowResult() {
    TBForm1& f = *BForm1;
    CorrectCount = CountCorrect(*GivenAnswers, *AnswerKeys);
    // The score line and the grade line go into the caption at once: each caption set lays the text out
    // and is announced to a screen reader.
    const AnsiString scoreLine = "Результат "_ansi + IntToStr(CorrectCount) + " баллов."_ansi;
    const AnsiString gradeLine = "Ваша оценка  "_ansi + IntToStr(Grade(CorrectCount)) + " "_ansi + " . "_ansi;
    // The result line is a new object to a screen reader, whose new text and name wait for the focus: told
    // of both, Orca 48 said the result twice (it handles a focus before the changes that came first).
    platform::RenewForScreenReaders(f.Lab2);
    f.Lab2->SetCaption(scoreLine + "     "_ansi + gradeLine);
    f.Lab2->Show();
    f.GroupBox1->SetEnabled(false);
    f.Button5->SetEnabled(true);
    f.Lab3->SetCaption("Время работы  "_ansi + vcl::TimeToStr(ElapsedTime(StartTime, vcl::Time())) + " "_ansi);
    f.Lab3->Show();
    f.Timer1->SetEnabled(TimeLimitRuns(TTestStep::Result));
    f.ScreenKeeper1.Release();
    // The focus goes to the result line, read as the whole result, wherever it was: no key pressed by habit
    // there (Space, Return, an arrow) ends or changes the test, as one on "Очистить" or in the answer group
    // would, and a screen reader says the result once, as the focus arrives (told of it on the new object
    // when it was there already).
    f.Lab2->setAccessibleName(ResultForScreenReaders(f));
    FocusOnce(f.Lab2);
}
