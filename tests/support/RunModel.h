// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a test run must do, written down from its rules alone: where each control lies, what a click or a
// key on it does, and the state that follows. It knows the window only by its client size and the bank
// only by its constant content. The soak compares the program with it after every event; the real-window
// tests follow a whole test with it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace runmodel {

inline constexpr int kQuestions = 24;
inline constexpr int kOptions = 4;
inline constexpr int kVariants = 3;
inline constexpr std::int64_t kTimeLimitSeconds = 30 * 60;

// A control a candidate can act on, by what it does; Nothing stands for every surface that does nothing
// (panel backgrounds, labels, the group box frame).
enum class Part { Nothing, Cell, Option, ResultButton, ClearButton, VariantButton, QuestionBox };

struct Spot {
    Part part = Part::Nothing;
    int number = 0;  // the cell, option or variant
};

QString Describe(Spot spot);

// The window's layout in its client coordinates. The main panel fills the client area; the test panel,
// once shown, lies over the variant buttons and holds the strip, the question box, the answer group and
// the two buttons at their fixed places.
class Layout {
public:
    explicit Layout(QSize client) : client_(client) {}

    QRect Client() const { return QRect(QPoint(0, 0), client_); }
    QRect Cell(int n) const;
    QRect Option(int k) const;
    QRect ResultButton() const;
    QRect ClearButton() const;
    QRect VariantButton(int k) const;
    QRect QuestionBox() const;
    // Whether every control of the test screen lies inside the window.
    bool ShowsTheWholeTestScreen() const { return client_.width() >= 1006 && client_.height() >= 700; }

    // What lies on top at a point.
    Spot At(QPoint point, bool testPanelShown) const;

private:
    QRect TestPanel() const;
    QSize client_;
};

// The keys a candidate presses: the window's own, and the editor's keys and shortcuts of the question box.
enum class Key {
    Tab,
    Backtab,
    Space,
    Return,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Letter,
    Delete,
    Backspace,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    ShiftInsert,
    ShiftDelete,
    Escape,
    Menu
};

// One row per key: what is pressed for it, its name in the soak's reports, and how often the soak
// presses it (per mille of its key presses).
struct KeyRow {
    Key key;
    Qt::Key qtKey;
    Qt::KeyboardModifiers modifiers;
    const char* name;
    int weight;
};

std::span<const KeyRow> Keys();
const KeyRow& Row(Key key);
QString Describe(Key key);

// What an assistive technology asks of an object of the window's accessibility tree.
enum class Request { Press, Toggle, Focus, Other };

class RunModel {
public:
    RunModel();

    // The candidate's actions; `now` is the time of day in seconds since the soak's own epoch.
    void Click(Spot onTop, std::int64_t now);
    // The second press and release of a double click, the first half having been a click.
    void SecondClickOfDouble(Spot onTop, std::int64_t now);
    // A key pressed on the control that holds the focus.
    void Press(Spot focus, Key key, std::int64_t now);
    // One repeat of a held key, on the control that holds the focus by then: a key that presses a
    // control presses it once, at its first press; the others act again.
    void Repeat(Spot focus, Key key, std::int64_t now);
    // A left-button press on one spot released on another: a click only where both are the same control.
    void Drag(Spot from, Spot to, std::int64_t now);
    // An assistive technology's request to a control.
    void Accessible(Spot spot, Request request, std::int64_t now);
    // Whether the candidate sees the control at a spot: the variant buttons at the choice of variant
    // only, the test screen's controls during a test only.
    bool Seen(Spot spot) const;
    // The time limit's event.
    void TimeLimit(std::int64_t now);

    bool Idle() const { return variant_ == 0; }
    int Variant() const { return variant_; }
    char Answer(int n) const { return answers_[static_cast<size_t>(n - 1)]; }
    bool Visited(int n) const { return visited_[static_cast<size_t>(n - 1)]; }
    int Current() const { return current_; }
    bool ResultShown() const { return resultShown_; }
    int Correct() const { return correct_; }
    bool ResultEnabled() const { return resultEnabled_; }
    bool ClearEnabled() const { return clearEnabled_; }
    bool GroupEnabled() const { return groupEnabled_; }
    bool TimerRunning() const { return timerRunning_; }
    std::int64_t Deadline() const { return start_ + kTimeLimitSeconds; }
    // The option checked on the question shown, 0 for none.
    int CheckedOption() const;
    // The texts of the last result.
    const QString& ScoreText() const { return scoreText_; }
    const QString& TimeText() const { return timeText_; }

    // Whether a question has been shown since the soak last forgot it (it does so before every event).
    bool Showed() const { return showed_; }
    void ForgetShowed() { showed_ = false; }

    // Counts for the soak's summary.
    struct Tally {
        int starts = 0, shows = 0, picks = 0, results = 0, timeLimits = 0, clears = 0, refusedStarts = 0;
        int midnightResults = 0;
    };
    const Tally& Counts() const { return tally_; }

private:
    void Start(int variant, std::int64_t now);
    void Show(int n);
    void Pick(int k);
    void Result(std::int64_t now);
    void Clear();
    void Activate(Spot spot, std::int64_t now);

    int variant_ = 0;
    std::array<char, kQuestions> answers_{};
    std::array<bool, kQuestions> visited_{};
    // The question on display; Page Down and Page Up, pressed anywhere while the test screen shows, click
    // the cell after or before it.
    int current_ = 0;
    bool resultShown_ = false;
    int correct_ = 0;
    bool resultEnabled_ = false;
    bool clearEnabled_ = false;
    bool groupEnabled_ = true;
    bool timerRunning_ = false;
    std::int64_t start_ = 0;
    QString scoreText_;
    QString timeText_;
    bool showed_ = false;
    Tally tally_;
};

// The elapsed time of a test as the window shows it under the Russian long time format: "HH:mm:ss",
// counted on a clock of times of day, so that a test across midnight still shows its true length.
QString ElapsedText(std::int64_t seconds);

}  // namespace runmodel
