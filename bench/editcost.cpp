// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the keyboard alone can make the question box cost: the editor's keys that double its text (Ctrl+A,
// a letter, then rounds of Ctrl+A Ctrl+C Ctrl+End Ctrl+V Ctrl+V) and a letter key held for 5,000 repeats,
// each followed by the next display (Page Down: the next question laid out and painted). Prints the
// longest any one key took, handled, laid out and painted, and what the next display took, in
// milliseconds; a target of 100 ms for each. Run under
//   valgrind --tool=callgrind --instr-atstart=no bench_editcost
// it dumps the instructions of each next display ("next-display-after-<sequence>").
// With --no-limit the box takes any length, as it did before its limit: the figures then show the fault
// (--rounds N sets the rounds of doubling, 14 unless told).

#include "bench/Driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

#ifdef KOMPTEST_CALLGRIND
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr qint64 kTargetMs = 100;

// The time one key takes to be handled and its effect laid out and painted.
qint64 Timed(const std::function<void()>& key, QWidget* window) {
    QElapsedTimer timer;
    timer.start();
    key();
    QApplication::processEvents();
    window->repaint();
    return timer.elapsed();
}

class KeyTimer : public QObject {
public:
    explicit KeyTimer(QWidget* window) : window_(window) {}
    qint64 Longest() const { return longest_; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            clock_.start();
        } else if (event->type() == QEvent::KeyRelease && clock_.isValid()) {
            QApplication::processEvents();
            window_->repaint();
            longest_ = std::max(longest_, clock_.elapsed());
            clock_.invalidate();
        }
        return false;
    }

private:
    QWidget* window_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
    const QString text = key == Qt::Key_A && modifiers == Qt::NoModifier ? QStringLiteral("a") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, repeat);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, repeat);
    QApplication::sendEvent(to, &release);
}

}  // namespace

int main(int argc, char* argv[]) {
    bool noLimit = false;
    int rounds = 14;  // 3 to the 14th power: 4.8 million characters, were nothing cut
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-limit") == 0) noLimit = true;
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
    }
    int qtArgc = 1;
    vcl::TApplication application(qtArgc, argv);
    const bench::MainWindow window = bench::OpenMainWindow();
    TBForm1& f = *window;
    if (noLimit) f.RichEdit1->SetMaxLength(INT_MAX);
    bench::Click(f.Button1);
    QApplication::processEvents();
    bool met = true;

    const struct {
        const char* name;
        std::function<void(QWidget*)> keys;
    } sequences[] = {
        {"doubling",
         [rounds](QWidget* box) {
             Key(box, Qt::Key_A, Qt::ControlModifier);
             Key(box, Qt::Key_A);
             for (int round = 0; round < rounds; ++round)
                 for (const auto& [key, modifiers] : {std::pair{Qt::Key_A, Qt::ControlModifier},
                                                      {Qt::Key_C, Qt::ControlModifier},
                                                      {Qt::Key_End, Qt::ControlModifier},
                                                      {Qt::Key_V, Qt::ControlModifier},
                                                      {Qt::Key_V, Qt::ControlModifier}})
                     Key(box, key, modifiers);
         }},
        {"held-key",
         [](QWidget* box) {
             for (int i = 0; i < 5000; ++i) Key(box, Qt::Key_A, Qt::NoModifier, i > 0);
         }},
    };
    for (const auto& sequence : sequences) {
        bench::Click(f.RichEdit1);
        f.RichEdit1->moveCursor(QTextCursor::End);
        // Each key of the sequence timed on its own, from its press to its effect painted: the longest one
        // is what a candidate waits for.
        KeyTimer timer(&f);
        f.RichEdit1->installEventFilter(&timer);
        sequence.keys(f.RichEdit1);
        f.RichEdit1->removeEventFilter(&timer);
        const qint64 longestKey = timer.Longest();
        const qsizetype length = f.RichEdit1->toPlainText().size();
        const std::string dump = std::string("next-display-after-") + sequence.name;
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        const qint64 next = Timed([&] { Key(f.RichEdit1, Qt::Key_PageDown); }, &f);
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf(
            "editcost: %s: text %lld characters; longest key %lld ms, next display %lld ms (target %lld ms): "
            "%s\n",
            sequence.name, qlonglong(length), longestKey, next, kTargetMs,
            longestKey <= kTargetMs && next <= kTargetMs ? "met" : "MISSED");
        met = met && longestKey <= kTargetMs && next <= kTargetMs;
    }
    return met ? 0 : 1;
}
