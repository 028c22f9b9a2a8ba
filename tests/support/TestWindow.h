// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window as the program makes it, for tests that drive the real widgets.

#include "ui/Zbform1.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// Creates the main window as start-up does, shows it and waits for its first activation; every message
// box the application would show is recorded instead. Destroying the fixture closes the window.
class TestWindow {
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    TBForm1* operator->() const { return form_; }
    TBForm1* Form() const { return form_; }
    const QStringList& Messages() const { return messages_; }

    // Clicks a control as the user does, at its centre unless a point is given.
    static void Click(QWidget* widget, QPoint at = QPoint());
    static void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses a key on whatever holds the focus.
    void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Starts variant k with a click on its button.
    void Start(int variant);
    // Shows question n with a click on its cell.
    void Show(int question) { Click(form_->P(question)); }
    // Picks option k of the question on display with a click.
    void Pick(int option) { Click(form_->RadioButton(option)); }
    // Shows every question in turn, picking the options given (0 leaves one unanswered).
    void AnswerAll(const std::array<int, testdata::QuestionCount>& options);

    // The option checked now: 0 for none, -1 when more than one is (which is never valid).
    int CheckedOption() const;

private:
    TBForm1* form_ = nullptr;
    QStringList messages_;
};

// What one row of a table of cases does to the window; a check that fails in it fails the test, which
// returns when QTest::currentTestFailed().
using WindowAction = std::function<void(TestWindow&)>;

// Sets the clock for the life of the object.
class FixedClock {
public:
    explicit FixedClock(int hours, int minutes, int seconds) { Set(hours, minutes, seconds); }
    ~FixedClock() { vcl::SetTimeSource({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void Set(int hours, int minutes, int seconds);
    void Advance(int seconds) { now_ += seconds / 86400.0; }

private:
    vcl::TDateTime now_ = 0;
};
