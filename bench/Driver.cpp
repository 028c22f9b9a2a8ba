// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Driver.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace bench {

std::unique_ptr<TestWindow> OpenMainWindow() {
    auto window = std::make_unique<TestWindow>();
    if (!(*window)->isActiveWindow()) {
        std::fprintf(stderr, "the main window was not activated\n");
        std::exit(2);
    }
    return window;
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center()); }

int OptionFor(int test, int question) { return (test + question * 7) % 4 + 1; }

}  // namespace bench
