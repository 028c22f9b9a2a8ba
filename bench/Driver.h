// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Drives the real main window the way a candidate does, for the benchmarks that run it in-process.

#include "ui/Zbform1.h"

#include <QWidget>

#include <memory>

namespace bench {

// Closes the main window as the candidate does, which releases the store, and deletes it.
struct CloseWindow {
    void operator()(TBForm1* form) const;
};
using MainWindow = std::unique_ptr<TBForm1, CloseWindow>;

// Makes the main window as start-up does, shows it and lets its first activation run; the window goes
// with the object, however the benchmark ends. Ends the program when the window is not activated, or
// when an error escapes one of its handlers: the figures of such a run would not be the program's.
MainWindow OpenMainWindow();
// A left click at the centre of the control, delivered as the window system delivers one.
void Click(QWidget* widget);
// The option a run of the benchmark picks for question n in test t: a fixed, varied pattern.
int OptionFor(int test, int question);

}  // namespace bench
