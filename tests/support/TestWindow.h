// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window as the program makes it, for tests that drive the real widgets.

#include "ui/Zbform1.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// Creates the main window as start-up does, shows it and (unless told not to) waits for its first
// activation; every message box the application would show is recorded instead, and every activation
// counted. Destroying the fixture closes the window as the candidate does and deletes it, however the case
// ends, so the next case starts with no window; a window that went without its close (the store it made
// still held) fails the case. Making one while another main window is alive fails the case.
class TestWindow {
public:
    enum class Showing {
        AndWaitForActivation,
        WithoutWaiting,
        Not,  // for a case that tests what happens before the window is on screen
    };

    // Shown in the state given, or in the one the form stores.
    explicit TestWindow(Showing show = Showing::AndWaitForActivation, std::optional<vcl::TWindowState> state = {});
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    TBForm1* operator->() const { return form_; }
    TBForm1* Form() const { return form_; }
    const QStringList& Messages() const { return messages_; }
    // How often the window's activation handler has run.
    int Activations() const { return activations_; }
    // Closes and deletes the window now, for a case that checks what deleting it leaves; the fixture keeps
    // recording messages until it goes.
    void Destroy();
    // The main windows alive now, wherever they came from.
    static int FormsAlive();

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
    QPointer<TBForm1> form_;
    QStringList messages_;
    int activations_ = 0;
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
