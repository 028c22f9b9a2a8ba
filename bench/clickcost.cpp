// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cost in instructions of one cell click and of the result, for callgrind. Run under
//   valgrind --tool=callgrind --instr-atstart=no bench_clickcost
// it dumps one profile per measured step (the description names the step); run plainly, it only
// drives the window, so it also shows the steps work.
//
// Steps: cell-click (mouse press and release on P5, with P5Click and ShowQuestion inside),
// cell-click-layout-paint (the layout and painting the click leaves for the event loop),
// show-result (ShowResult), show-result-layout-paint.

#include "bench/Driver.h"

#include <QApplication>
#include <QTest>

#include <valgrind/callgrind.h>

#include <cstdio>

namespace {

void Settle() { QApplication::processEvents(); }

// Before a measured step: whatever the steps before it left (a screen reader's replies and Qt's queued
// messages to the accessibility bus arrive over some milliseconds) is handled first, so that the step's
// figure holds its own work alone.
void Quiesce() {
    QTest::qWait(500);
    Settle();
}

}  // namespace

int main(int argc, char* argv[]) {
    int qtArgc = 1;
    vcl::TApplication application(qtArgc, argv);
    (void)argc;
    const bench::MainWindow window = bench::OpenMainWindow();
    TBForm1& f = *window;
    bench::Click(f.Button1);
    Settle();
    // Warm up the paths a click takes (first paint of each control, glyph caches) on other cells.
    for (int n : {3, 4, 6}) {
        bench::Click(f.P(n));
        bench::Click(f.RadioButton(2));
        Settle();
    }

    Quiesce();
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    bench::Click(f.P(5));
    CALLGRIND_DUMP_STATS_AT("cell-click");
    Settle();
    CALLGRIND_DUMP_STATS_AT("cell-click-layout-paint");
    CALLGRIND_STOP_INSTRUMENTATION;

    for (int n = 1; n <= testdata::QuestionCount; ++n) {
        bench::Click(f.P(n));
        bench::Click(f.RadioButton(bench::OptionFor(1, n)));
    }
    Quiesce();

    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    ShowResult();
    CALLGRIND_DUMP_STATS_AT("show-result");
    Settle();
    CALLGRIND_DUMP_STATS_AT("show-result-layout-paint");
    CALLGRIND_STOP_INSTRUMENTATION;

    const bool ok = f.P(5)->Color() == vcl::clLime && testdata::CurrentQuestion == testdata::QuestionCount &&
                    f.Lab2->isVisible() && !f.GroupBox1->isEnabled();
    std::printf("clickcost: %s\n", ok ? "steps ran" : "steps did not do their work");
    return ok ? 0 : 1;
}
