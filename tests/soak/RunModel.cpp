// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "soak/RunModel.h"

#include <algorithm>

#include "testdata/Bank.h"

namespace soak {

namespace {

// The test panel's place in the main panel, and its children's places in it.
constexpr int kPanelLeft = 8, kPanelTop = 100, kPanelHeight = 600;
// The strip is 960 wide, which is 24 cells of kCellWidth 40. It ends 990 from the panel's left
// edge, so with kPanelLeft on both sides the client must be at least 1006 wide to show it whole.
constexpr QRect kStrip(30, 20, 960, 40);
constexpr int kCellWidth = 40;
constexpr QRect kGroup(40, 210, 920, 260);
// These are relative to kGroup, not to the test panel, so Option() has to add two offsets.
constexpr int kOptionLeft = 16, kOptionTop = 44, kOptionStep = 50, kOptionWidth = 880, kOptionHeight = 40;
constexpr QRect kResultButton(40, 490, 100, 30);
constexpr QRect kClearButton(40, 540, 100, 30);
// The variant buttons in the main panel.
constexpr int kVariantLeft = 100, kVariantTop = 110, kVariantStep = 80, kVariantWidth = 140, kVariantHeight = 50;

// The limits are tested from the highest down, so the first match wins: 23 gives 5, 22 gives 4, 16
// gives 3 and 9 gives 2. The trailing space is part of the score text that the soak compares
// character by character.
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

QString Describe(Key key) {
    // The key's numeric value is the index, so the names must stand in the order of Key's
    // enumerators, and a new key needs its name at the same place.
    static const char* const names[] = {"Tab", "Shift+Tab", "Space", "Return", "Left",    "Right",
                                        "Up",  "Down",      "Home",  "End",    "Page Up", "Page Down"};
    return QString::fromLatin1(names[static_cast<int>(key)]);
}

QRect Layout::TestPanel() const { return QRect(kPanelLeft, kPanelTop, client_.width() - 2 * kPanelLeft, kPanelHeight); }

// Cells count from 1. Cell 3 starts at 30 + 40 * 2 = 110 in the panel, which is 118 in the window.
QRect Layout::Cell(int n) const {
    return QRect(kStrip.left() + kCellWidth * (n - 1), kStrip.top(), kCellWidth, kStrip.height())
        .translated(TestPanel().topLeft());
}

// Goes from group to panel to window. Option 2 lies at (16, 94) in the group, (56, 304) in the
// panel and (64, 404) in the window.
QRect Layout::Option(int k) const {
    const QRect inGroup(kOptionLeft, kOptionTop + kOptionStep * (k - 1), kOptionWidth, kOptionHeight);
    return inGroup.translated(kGroup.topLeft()).translated(TestPanel().topLeft());
}

QRect Layout::ResultButton() const { return kResultButton.translated(TestPanel().topLeft()); }
QRect Layout::ClearButton() const { return kClearButton.translated(TestPanel().topLeft()); }

// Already in the main panel's coordinates, so no panel offset is added. Button 3 starts at y = 110
// + 80 * 2 = 270, a place the test panel covers while it is shown.
QRect Layout::VariantButton(int k) const {
    return QRect(kVariantLeft, kVariantTop + kVariantStep * (k - 1), kVariantWidth, kVariantHeight);
}

Spot Layout::At(QPoint point, bool testPanelShown) const {
    // The test panel comes after the variant buttons among the main panel's children, so it lies above them.
    if (testPanelShown && TestPanel().contains(point)) {
        for (int n = 1; n <= kQuestions; ++n)
            if (Cell(n).contains(point)) return {Part::Cell, n};
        const QRect questionBox(20, 80, TestPanel().width() - 40, 100);
        if (questionBox.translated(TestPanel().topLeft()).contains(point)) return {Part::QuestionBox, 0};
        for (int k = 1; k <= kOptions; ++k)
            if (Option(k).contains(point)) return {Part::Option, k};
        if (ResultButton().contains(point)) return {Part::ResultButton, 0};
        if (ClearButton().contains(point)) return {Part::ClearButton, 0};
        // A bare place on the test panel must end the search here. Falling through would report a
        // variant button that the panel covers.
        return {};
    }
    for (int k = 1; k <= kVariants; ++k)
        if (VariantButton(k).contains(point)) return {Part::VariantButton, k};
    return {};
}

RunModel::RunModel() { answers_.fill('9'); }

// Derives the check from the stored answer instead of keeping it apart, so Show() and Pick() need
// not update it. The '9' of an unanswered question gives 0, no option.
int RunModel::CheckedOption() const {
    if (Idle() || current_ < 1) return 0;
    const char answer = Answer(current_);
    return answer >= '1' && answer <= '4' ? answer - '0' : 0;
}

// The common gate for clicks and for most keys: a control that is disabled, or that belongs to the
// other screen, leaves the run unchanged.
void RunModel::Activate(Spot spot, std::int64_t now) {
    switch (spot.part) {
    case Part::Cell:
        if (!Idle()) Show(spot.number);
        break;
    case Part::Option:
        if (!Idle() && groupEnabled_) Pick(spot.number);
        break;
    case Part::ResultButton:
        if (resultEnabled_) Result(now);
        break;
    case Part::ClearButton:
        if (clearEnabled_) Clear();
        break;
    case Part::VariantButton:
        // A start begins only from the idle store, however it is asked for.
        if (Idle())
            Start(spot.number, now);
        else
            ++tally_.refusedStarts;
        break;
    case Part::Nothing:
    case Part::QuestionBox: break;
    }
}

void RunModel::Click(Spot onTop, std::int64_t now) { Activate(onTop, now); }

// The caller must look up onTop again after the first click, because that click may have shown or
// hidden the test panel.
void RunModel::SecondClickOfDouble(Spot onTop, std::int64_t now) {
    // A cell takes a double click as one click; a button or an option takes its second press as another.
    if (onTop.part == Part::Cell) return;
    Activate(onTop, now);
}

void RunModel::Press(Spot focus, Key key, std::int64_t now) {
    if (key == Key::PageUp || key == Key::PageDown) {
        // They step from the question on display, wherever the strip's mark stands.
        const int next = current_ + (key == Key::PageDown ? 1 : -1);
        // Clear() leaves current_ as it was, so the idle check is needed as well as the range. On
        // question 1, Page Up gives 0 and is ignored.
        if (!Idle() && next >= 1 && next <= kQuestions) Activate({Part::Cell, next}, now);
        return;
    }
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
        // Only Space checks the focused option; Return does nothing here, unlike on the buttons
        // and cells.
        if (key == Key::Space) {
            Pick(k);
        } else if (key == Key::Up || key == Key::Down) {
            // An arrow moves the focus to the neighbouring option; it takes the check along only from a
            // checked one.
            const int next = key == Key::Up ? k - 1 : k + 1;
            if (next >= 1 && next <= kOptions && CheckedOption() == k) Pick(next);
        }
        break;
    }
    case Part::Nothing:
    case Part::QuestionBox: break;
    }
}

void RunModel::TimeLimit(std::int64_t now) {
    if (!timerRunning_) return;
    ++tally_.timeLimits;
    Result(now);
}

// Resets neither answers nor visited marks: it relies on the constructor or Clear() having left
// them blank.
void RunModel::Start(int variant, std::int64_t now) {
    ++tally_.starts;
    variant_ = variant;
    correct_ = 0;
    start_ = now;
    timerRunning_ = true;
    Show(1);
}

// Expects n from 1 to kQuestions, as it indexes with n - 1. Both buttons become enabled on the
// display that visits the last unseen question, whatever the order of visits.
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

// Overwrites any earlier answer to the current question. Callers check groupEnabled_ first, which
// is what freezes the answers after a result.
void RunModel::Pick(int k) {
    ++tally_.picks;
    answers_[static_cast<size_t>(current_ - 1)] = char('0' + k);
}

void RunModel::Result(std::int64_t now) {
    ++tally_.results;
    const testdata::TVariant& bank = testdata::Variant(variant_);
    // The result button stays enabled after a result, so this can run again in one test; without
    // the reset the second count would add to the first.
    correct_ = 0;
    for (int n = 1; n <= kQuestions; ++n) {
        const std::string_view key = bank[static_cast<size_t>(n - 1)].Key.bytes;
        // A key that is not exactly one character long never scores.
        if (key.size() == 1 && key[0] == Answer(n)) ++correct_;
    }
    scoreText_ = QStringLiteral("Результат %1 баллов.     Ваша оценка  %2 . ").arg(correct_).arg(GradeText(correct_));
    timeText_ = QStringLiteral("Время работы  %1 ").arg(ElapsedText(now - start_));
    // A time of day earlier than the start's means midnight has passed: a start at 86000 and a
    // result at 86500 compare 100 with 86000.
    if (now % 86400 < start_ % 86400) ++tally_.midnightResults;
    resultShown_ = true;
    groupEnabled_ = false;
    // The time limit can come before every question was visited, when Show() has not yet enabled
    // clearing. Without this line the run could not return to idle.
    clearEnabled_ = true;
    timerRunning_ = false;
}

// Keeps current_ and the tally; the next Start() shows question 1 again.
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
    // The second remainder brings negative spans into the day: -1 becomes 86399, shown as
    // 23:59:59. A span of 3725 gives 01:02:05, and a full day wraps to 00:00:00.
    const std::int64_t s = ((seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace soak
