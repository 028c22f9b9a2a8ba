// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Driver.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace bench {

void CloseWindow::operator()(TBForm1* form) const {
    form->Close();
    delete form;
}

MainWindow OpenMainWindow() {
    // Set before the form is made, so an error reported while it is being created also ends the
    // run, with status 1.
    vcl::Application->OnShowException = [](const QString& message) {
        std::fprintf(stderr, "an error escaped a handler: %s\n", qPrintable(message));
        std::exit(1);
    };
    vcl::Application->CreateForm(BForm1);
    // From here the deleter closes and deletes the form on scope exit.
    MainWindow window(BForm1);
    window->ShowInState();
    if (!QTest::qWaitForWindowActive(window.get())) {
        std::fprintf(stderr, "the main window was not activated\n");
        std::exit(2);
    }
    return window;
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center()); }

// Stays within 1 to 4 for non-negative arguments: test 1, question 5 gives 36 % 4 + 1 = 1, and
// question 6 gives 4.
int OptionFor(int test, int question) { return (test + question * 7) % 4 + 1; }

}  // namespace bench
