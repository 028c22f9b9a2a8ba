// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/RunModel.h"

#include <algorithm>

#include "support/Answers.h"
#include "support/Tables.h"
#include "testdata/Bank.h"

namespace runmodel {

namespace {

// The test panel's place in the main panel, and its children's places in it.
constexpr int kPanelLeft = 8, kPanelTop = 100, kPanelHeight = 600;
// Strip, group and button rectangles are relative to the test panel, so each needs the panel's
// corner added before it can be compared with a point in the main panel.
constexpr QRect kStrip(30, 20, 960, 40);
constexpr int kCellWidth = 40;
constexpr QRect kGroup(40, 210, 920, 260);
// Options are placed relative to the group, which is itself relative to the test panel, so they
// need two shifts.
constexpr int kOptionLeft = 16, kOptionTop = 44, kOptionStep = 50, kOptionWidth = 880, kOptionHeight = 40;
constexpr QRect kResultButton(40, 490, 100, 30);
constexpr QRect kClearButton(40, 540, 100, 30);
// The variant buttons in the main panel.
constexpr int kVariantLeft = 100, kVariantTop = 110, kVariantStep = 80, kVariantWidth = 140, kVariantHeight = 50;

// The limits are tested from the highest down: 22 right answers miss the first and give "4 ", 9
// miss all three and give "2 ". The trailing space is part of the text and ends up in the score
// line.
QString GradeText(int correct) {
    if (correct >= 23) return QStringLiteral("5 ");
    if (correct >= 17) return QStringLiteral("4 ");
    if (correct >= 10) return QStringLiteral("3 ");
    return QStringLiteral("2 ");
}

}  // namespace

QString Describe(Spot spot) {
    switch (spot.part) {
    case Part::Nothing: return QStringLiteral("nothing");
    case Part::Cell: return QStringLiteral("cell %1").arg(spot.number);
    case Part::Option: return QStringLiteral("option %1").arg(spot.number);
    case Part::ResultButton: return QStringLiteral("Результат");
    case Part::ClearButton: return QStringLiteral("Очистить");
    case Part::VariantButton: return QStringLiteral("Вариант %1").arg(spot.number);
    case Part::QuestionBox: return QStringLiteral("question box");
    }
    return {};
}

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Rows must be looked up by their Key, not by the Qt code: the letter and Ctrl+A share Qt::Key_A,
// and Tab and Shift+Tab share Qt::Key_Tab, differing only in the modifiers.
constexpr KeyRow kKeys[] = {
    {Key::Tab, Qt::Key_Tab, kNone, "Tab", 120},
    {Key::Backtab, Qt::Key_Tab, Qt::ShiftModifier, "Shift+Tab", 70},
    {Key::Space, Qt::Key_Space, kNone, "Space", 190},
    {Key::Return, Qt::Key_Return, kNone, "Return", 70},
    {Key::Left, Qt::Key_Left, kNone, "Left", 60},
    {Key::Right, Qt::Key_Right, kNone, "Right", 75},
    {Key::Up, Qt::Key_Up, kNone, "Up", 60},
    {Key::Down, Qt::Key_Down, kNone, "Down", 75},
    {Key::Home, Qt::Key_Home, kNone, "Home", 35},
    {Key::End, Qt::Key_End, kNone, "End", 35},
    {Key::PageUp, Qt::Key_PageUp, kNone, "Page Up", 30},
    {Key::PageDown, Qt::Key_PageDown, kNone, "Page Down", 45},
    {Key::Letter, Qt::Key_A, kNone, "a", 15},
    {Key::Delete, Qt::Key_Delete, kNone, "Delete", 8},
    {Key::Backspace, Qt::Key_Backspace, kNone, "Backspace", 8},
    {Key::SelectAll, Qt::Key_A, Qt::ControlModifier, "Ctrl+A", 12},
    {Key::Copy, Qt::Key_C, Qt::ControlModifier, "Ctrl+C", 10},
    {Key::Cut, Qt::Key_X, Qt::ControlModifier, "Ctrl+X", 10},
    {Key::Paste, Qt::Key_V, Qt::ControlModifier, "Ctrl+V", 15},
    {Key::Undo, Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", 5},
    {Key::Redo, Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", 5},
    {Key::ShiftInsert, Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert", 12},
    {Key::ShiftDelete, Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete", 8},
    {Key::Escape, Qt::Key_Escape, kNone, "Escape", 10},
    {Key::Menu, Qt::Key_Menu, kNone, "Menu", 12},
};

// Row() dereferences its search result without testing for the end, so it depends on each Key
// having a row.
static_assert(OneRowEach(kKeys, &KeyRow::key, Key::Menu), "one row per key");

}  // namespace

std::span<const KeyRow> Keys() { return kKeys; }

const KeyRow& Row(Key key) {
    return *std::find_if(std::begin(kKeys), std::end(kKeys), [key](const KeyRow& row) { return row.key == key; });
}

QString Describe(Key key) { return QString::fromLatin1(Row(key).name); }

// The width follows the client area, less the margin on both sides: a client 1016 wide gives a
// panel 1000 wide. The height is fixed.
QRect Layout::TestPanel() const { return QRect(kPanelLeft, kPanelTop, client_.width() - 2 * kPanelLeft, kPanelHeight); }

// Cells count from 1. Cell 3 starts at 30 + 80 + 8 = 118 across and 20 + 100 = 120 down.
QRect Layout::Cell(int n) const {
    return QRect(kStrip.left() + kCellWidth * (n - 1), kStrip.top(), kCellWidth, kStrip.height())
        .translated(TestPanel().topLeft());
}

// Option 2 starts at 16 + 40 + 8 = 64 across and 44 + 50 + 210 + 100 = 404 down.
QRect Layout::Option(int k) const {
    const QRect inGroup(kOptionLeft, kOptionTop + kOptionStep * (k - 1), kOptionWidth, kOptionHeight);
    return inGroup.translated(kGroup.topLeft()).translated(TestPanel().topLeft());
}

QRect Layout::ResultButton() const { return kResultButton.translated(TestPanel().topLeft()); }
QRect Layout::ClearButton() const { return kClearButton.translated(TestPanel().topLeft()); }

QRect Layout::QuestionBox() const {
    return QRect(20, 80, TestPanel().width() - 40, 100).translated(TestPanel().topLeft());
}

// These are already main panel coordinates, so no shift is applied.
QRect Layout::VariantButton(int k) const {
    return QRect(kVariantLeft, kVariantTop + kVariantStep * (k - 1), kVariantWidth, kVariantHeight);
}

// The same point can mean different controls: (110, 120) is cell 2 while the test panel is shown
// and variant button 1 while it is not.
Spot Layout::At(QPoint point, bool testPanelShown) const {
    // The test panel comes after the variant buttons among the main panel's children, so it lies above them.
    if (testPanelShown && TestPanel().contains(point)) {
        for (int n = 1; n <= kQuestions; ++n)
            if (Cell(n).contains(point)) return {Part::Cell, n};
        if (QuestionBox().contains(point)) return {Part::QuestionBox, 0};
        for (int k = 1; k <= kOptions; ++k)
            if (Option(k).contains(point)) return {Part::Option, k};
        if (ResultButton().contains(point)) return {Part::ResultButton, 0};
        if (ClearButton().contains(point)) return {Part::ClearButton, 0};
        // A bare part of the shown panel still covers the variant buttons, so the search must end
        // here and not go on to them.
        return {};
    }
    for (int k = 1; k <= kVariants; ++k)
        if (VariantButton(k).contains(point)) return {Part::VariantButton, k};
    return {};
}

RunModel::RunModel() { answers_.fill('9'); }

// Returns 0 when no option is checked, which includes the unanswered mark '9'. Clear() leaves
// current_ as it was, so the idle test is needed besides the one on current_.
int RunModel::CheckedOption() const {
    if (Idle() || current_ < 1) return 0;
    const char answer = Answer(current_);
    return answer >= '1' && answer <= '4' ? answer - '0' : 0;
}

bool RunModel::Seen(Spot spot) const {
    switch (spot.part) {
    case Part::VariantButton: return Idle();
    case Part::Nothing: return true;
    default: return !Idle();
    }
}

void RunModel::Activate(Spot spot, std::int64_t now) {
    // A control the candidate cannot see takes no action, however it is reached.
    if (!Seen(spot)) {
        // Only a start attempted during a run is counted; other unseen controls are ignored
        // silently.
        if (spot.part == Part::VariantButton) ++tally_.refusedStarts;
        return;
    }
    switch (spot.part) {
    case Part::Cell:
        // Result() does not block this, so questions can still be looked through after the result,
        // while options stay disabled until Clear().
        if (!Idle()) Show(spot.number);
        break;
    case Part::Option:
        if (!Idle() && groupEnabled_) Pick(spot.number);
        break;
    case Part::ResultButton:
        // Result() leaves this flag set, so another press counts the score again and measures the
        // time from the same start.
        if (resultEnabled_) Result(now);
        break;
    case Part::ClearButton:
        if (clearEnabled_) Clear();
        break;
    // The variant buttons are seen only at the choice of variant, with the store idle.
    case Part::VariantButton: Start(spot.number, now); break;
    case Part::Nothing:
    case Part::QuestionBox: break;
    }
}

void RunModel::Click(Spot onTop, std::int64_t now) { Activate(onTop, now); }

void RunModel::SecondClickOfDouble(Spot onTop, std::int64_t now) {
    // A cell takes a double click as one click; a button or an option takes its second press as another.
    if (onTop.part == Part::Cell) return;
    Activate(onTop, now);
}

void RunModel::Press(Spot focus, Key key, std::int64_t now) {
    if (key == Key::PageUp || key == Key::PageDown) {
        // They step from the question on display, wherever the strip's mark stands.
        const int next = current_ + (key == Key::PageDown ? 1 : -1);
        // Page Up on question 1 gives 0 and is dropped, as is Page Down on the last. Other steps
        // take the same path as a click on the cell, whatever holds the focus.
        if (!Idle() && next >= 1 && next <= kQuestions) Activate({Part::Cell, next}, now);
        return;
    }
    // Return presses cells and buttons, but an option answers only to Space.
    const bool press = key == Key::Space || key == Key::Return;
    switch (focus.part) {
    case Part::Cell:
    case Part::ResultButton:
    case Part::ClearButton:
    case Part::VariantButton:
        if (press) Activate(focus, now);
        break;
    case Part::Option: {
        if (!groupEnabled_) break;
        const int k = focus.number;
        if (key == Key::Space) {
            Pick(k);
        } else if (key == Key::Up || key == Key::Down) {
            // An arrow moves the focus to the neighbouring option; it takes the check along only from a
            // checked one.
            const int next = key == Key::Up ? k - 1 : k + 1;
            // With option 2 focused and checked, Down picks 3. With 2 focused but 4 checked, the
            // answer stays 4.
            if (next >= 1 && next <= kOptions && CheckedOption() == k) Pick(next);
        }
        break;
    }
    case Part::Nothing:
    case Part::QuestionBox: break;
    }
}

// Holding a pressing or paging key acts once, while a held arrow goes on moving, and may carry the
// check with it at each repeat.
void RunModel::Repeat(Spot focus, Key key, std::int64_t now) {
    switch (key) {
    case Key::Space:
    case Key::Return:
    case Key::PageUp:
    case Key::PageDown: return;
    default: Press(focus, key, now);
    }
}

// Press and release must fall on the same control, number included: from cell 3 to cell 4 does
// nothing.
void RunModel::Drag(Spot from, Spot to, std::int64_t now) {
    if (from.part != Part::Nothing && from.part == to.part && from.number == to.number) Activate(from, now);
}

void RunModel::Accessible(Spot spot, Request request, std::int64_t now) {
    // Cells are pressed; buttons and options are pressed or toggled. A focus request stores nothing.
    const bool acts = request == Request::Press || (request == Request::Toggle && spot.part != Part::Cell);
    if (acts) Activate(spot, now);
}

// This goes round resultEnabled_, so the result can come before all questions are visited.
// Result() stops the timer, so a second call counts nothing.
void RunModel::TimeLimit(std::int64_t now) {
    if (!timerRunning_) return;
    ++tally_.timeLimits;
    Result(now);
}

// Answers and visited marks are not reset here; they must already be blank from the constructor or
// Clear(). Showing question 1 marks it visited at once.
void RunModel::Start(int variant, std::int64_t now) {
    ++tally_.starts;
    variant_ = variant;
    correct_ = 0;
    start_ = now;
    timerRunning_ = true;
    Show(1);
}

// n must lie in 1 to kQuestions, as it indexes the marks. Showing the last unvisited question is
// what enables both buttons.
void RunModel::Show(int n) {
    ++tally_.shows;
    visited_[static_cast<size_t>(n - 1)] = true;
    current_ = n;
    showed_ = true;
    if (std::all_of(visited_.begin(), visited_.end(), [](bool v) { return v; })) {
        resultEnabled_ = true;
        clearEnabled_ = true;
    }
}

// Needs a question on display, since current_ - 1 is the index. A new pick overwrites the old
// answer, and picking the same option again still counts in the tally.
void RunModel::Pick(int k) {
    ++tally_.picks;
    answers_[static_cast<size_t>(current_ - 1)] = char('0' + k);
}

void RunModel::Result(std::int64_t now) {
    ++tally_.results;
    // Counting restarts from zero, so a repeated result does not add to the earlier score.
    correct_ = 0;
    for (int n = 1; n <= kQuestions; ++n)
        if (Answer(n) == '0' + KeyOf(variant_, n)) ++correct_;
    scoreText_ = QStringLiteral("Результат %1 баллов.     Ваша оценка  %2 . ").arg(correct_).arg(GradeText(correct_));
    timeText_ = QStringLiteral("Время работы  %1 ").arg(ElapsedText(now - start_));
    // Compares times of day: a start at 86390 and an end at 86410 give 10 < 86390, so midnight was
    // passed.
    if (now % 86400 < start_ % 86400) ++tally_.midnightResults;
    resultShown_ = true;
    groupEnabled_ = false;
    // After a time limit some questions may be unvisited, so clearing has to be enabled here too.
    clearEnabled_ = true;
    timerRunning_ = false;
}

// Undoes what Start(), Show(), Pick() and Result() set, so that the next start finds a blank
// sheet. The question number and the result texts keep their last values.
void RunModel::Clear() {
    ++tally_.clears;
    variant_ = 0;
    resultShown_ = false;
    correct_ = 0;
    groupEnabled_ = true;
    answers_.fill('9');
    visited_.fill(false);
    resultEnabled_ = false;
    clearEnabled_ = false;
    timerRunning_ = false;
}

QString ElapsedText(std::int64_t seconds) {
    // The remainder keeps the sign of a negative difference, so a day is added and the remainder
    // taken again: -1 becomes 86399, shown as 23:59:59. A full day wraps to 00:00:00.
    const std::int64_t s = ((seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace runmodel
