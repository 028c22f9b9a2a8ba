// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/TestWindow.h"

#include <QApplication>

#include <algorithm>

TestWindow::TestWindow(Showing show, std::optional<vcl::TWindowState> state) {
    // A window left by an earlier case would share the store and the globals with this one.
    if (const int alive = FormsAlive())
        QTest::qFail(qPrintable(QStringLiteral("%1 main window(s) still alive").arg(alive)), __FILE__, __LINE__);
    vcl::Application->OnShowException = [this](const QString& message) { messages_ << message; };
    vcl::Application->CreateForm(BForm1);
    form_ = BForm1;
    const vcl::TNotifyEvent activate = form_->OnActivate;
    form_->OnActivate = [this, activate](vcl::TObject* sender) {
        ++activations_;
        if (activate) activate(sender);
    };
    if (state) form_->SetWindowState(*state);
    if (show == Showing::Not) return;
    form_->ShowInState();
    if (show == Showing::AndWaitForActivation && !QTest::qWaitForWindowActive(form_))
        qWarning("the main window was not activated");
}

TestWindow::~TestWindow() {
    Destroy();
    vcl::Application->OnShowException = nullptr;
}

void TestWindow::Destroy() {
    if (form_) {
        // Closed as the candidate closes it, which releases the store, and gone with what it set.
        form_->Close();
        delete form_.data();
    }
    // The close ran, whoever deleted the window: a window deleted unclosed leaves the store it made to the
    // next case, and the close path itself would go untried.
    const bool storeHeld = std::any_of(testdata::TestLists.begin(), testdata::TestLists.end(),
                                       [](const auto& list) { return list != nullptr; });
    if (storeHeld)
        QTest::qFail("the main window went without being closed: its store is still held", __FILE__, __LINE__);
}

int TestWindow::FormsAlive() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return static_cast<int>(
        std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return dynamic_cast<TBForm1*>(w); }));
}

void TestWindow::Click(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

void TestWindow::Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(widget, key, modifiers);
}

void TestWindow::KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form_, key, modifiers);
}

void TestWindow::Start(int variant) {
    vcl::TButton* buttons[] = {form_->Button1, form_->Button2, form_->Button3};
    Click(buttons[variant - 1]);
}

void TestWindow::AnswerAll(const std::array<int, testdata::QuestionCount>& options) {
    for (int n = 1; n <= testdata::QuestionCount; ++n) {
        Show(n);
        // A 0 is false here: the question is shown but gets no pick.
        if (const int k = options[static_cast<size_t>(n - 1)]) Pick(k);
    }
}

int TestWindow::CheckedOption() const {
    int checked = 0;
    for (int k = 1; k <= 4; ++k) {
        if (!form_->RadioButton(k)->Checked()) continue;
        if (checked) return -1;  // more than one: never valid
        checked = k;
    }
    return checked;
}

void FixedClock::Set(int hours, int minutes, int seconds) {
    // A time of day is a fraction of a day: 12:00:00 gives 43200 / 86400.0 = 0.5.
    now_ = (hours * 3600 + minutes * 60 + seconds) / 86400.0;
    // The source reads now_ at each call, so Advance takes effect without setting it again.
    vcl::SetTimeSource([this] { return now_; });
}
