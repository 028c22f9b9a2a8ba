// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random candidates against the rules: clicks anywhere in the controls' bounds, double clicks, keys on
// whatever holds the focus, the time limit falling between any two events, and switching to another
// window and back. After every event the program is compared with an independent model of the test run
// (RunModel), and a break names its seed and event so that the run can be replayed:
//
//   KOMPTEST_SOAK_SEED=<seed>    run that one seed (any number, not only the listed ones)
//   KOMPTEST_SOAK_EVENTS=<n>     events per seed (default 12500)
//   KOMPTEST_SOAK_GROUP=<i>/<n>  run the i-th of n groups of the listed seeds (CTest runs the groups apart)
//   KOMPTEST_SOAK_TRACE=1        print every event

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QThread>
#include <deque>
#include <functional>

#include "soak/RunModel.h"
#include "support/TestWindow.h"
#include "testdata/Bank.h"

using soak::Key;
using soak::Part;
using soak::RunModel;
using soak::Spot;

namespace {

// Fixed seeds: every CI run replays the same sequences.
constexpr quint64 kSeeds[] = {
    0x5eed0001, 0x5eed0002, 0x5eed0003, 0x5eed0004, 0x5eed0005, 0x5eed0006, 0x5eed0007, 0x5eed0008,
    0x5eed0009, 0x5eed000a, 0x5eed000b, 0x5eed000c, 0x5eed000d, 0x5eed000e, 0x5eed000f, 0x5eed0010,
};
constexpr int kDefaultEventsPerSeed = 12500;

// splitmix64: small, and the same sequence on every platform and standard library.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    quint64 Next() {
        quint64 z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % quint64(n)); }
    QPoint In(const QRect& r) { return {r.left() + Below(r.width()), r.top() + Below(r.height())}; }
    // An index into weights, drawn in proportion to them.
    template <size_t N>
    int Pick(const std::array<int, N>& weights) {
        int total = 0;
        for (int w : weights) total += w;
        int r = Below(total);
        for (size_t i = 0; i < N; ++i) {
            if (r < weights[i]) return int(i);
            r -= weights[i];
        }
        return int(N - 1);
    }

private:
    quint64 state_;
};

QByteArray Cp1251(const QString& text) { return QStringEncoder("windows-1251").encode(text); }
QString FromCp1251(std::string_view bytes) {
    return QStringDecoder("windows-1251").decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}
QByteArray Bytes(const vcl::AnsiString& text) { return QByteArray::fromStdString(text.Bytes()); }
QByteArray Bytes(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

QString ClockText(std::int64_t seconds) { return soak::ElapsedText(seconds); }

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Qt's own warnings during the soak: any of them is a fault too.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void RecordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) g_warnings << message;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

// Spins the event loop until the condition holds, for at most five seconds.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (int round = 0;; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (condition()) return true;
        if (elapsed.elapsed() > 5000) return false;
        if (round > 3) QThread::msleep(1);
    }
}

// Repaints come when the event loop has a moment, not after every single event: the window's update
// requests are held and let through every few events, as a busy event loop coalesces them. Painting is
// still exercised on a steady sample of the states, at a fraction of its cost.
class RepaintCoalescer : public QObject {
public:
    explicit RepaintCoalescer(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~RepaintCoalescer() override { window_->removeEventFilter(this); }
    void EventDone() {
        if (++events_ % kEvery != 0 || !held_) return;
        held_ = false;
        passing_ = true;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window_, &request);
        passing_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::UpdateRequest || passing_) return false;
        held_ = true;
        return true;
    }

private:
    static constexpr int kEvery = 8;
    QWidget* window_;
    int events_ = 0;
    bool held_ = false;
    bool passing_ = false;
};

// One seed's run: the window under test, another window to switch to, the model and the clock.
class Soak {
public:
    Soak(TestWindow& window, QWidget& elsewhere, quint64 seed, bool trace)
        : w_(window),
          f_(window.Form()),
          elsewhere_(elsewhere),
          random_(seed),
          seed_(seed),
          trace_(trace),
          layout_(window->size()),
          repaints_(window.Form()) {
        // Every other seed starts its clock in the quarter of an hour before midnight.
        clock_ = (seed % 2 == 0) ? 86400 - 900 + random_.Below(900) : random_.Below(86400);
        vcl::SetTimeSource([this] { return double(clock_ % 86400) / 86400.0; });
    }
    ~Soak() { vcl::SetTimeSource({}); }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    // Runs events until `count` have been checked or the program breaks a rule; returns the break.
    QString Run(int count);
    int Events() const { return events_; }
    const RunModel& Model() const { return model_; }

private:
    enum class Act {
        Cell,
        Option,
        Result,
        Clear,
        VariantSpot,
        VariantDirect,
        Anywhere,
        Double,
        Key,
        TimeLimit,
        Away,
        Back
    };

    void Next();
    bool Do(Act act);
    QPoint PointFor(Act act);
    void Click(QPoint at, bool twice);
    void ClickVariantDirectly(int k);
    void PressKey(Key key);
    void SwitchAway();
    void SwitchBack();
    std::int64_t Advance();

    Spot Identify(const QWidget* widget) const;
    bool FocusInAnswerGroup() const;
    QString CheckAfterDisplay(const QWidget* focusBefore) const;
    QString CheckState() const;
    void Note(const QString& what);

    TestWindow& w_;
    TBForm1* f_;
    QWidget& elsewhere_;
    Random random_;
    quint64 seed_;
    bool trace_;
    soak::Layout layout_;
    RepaintCoalescer repaints_;
    RunModel model_;
    std::int64_t clock_ = 0;
    bool active_ = true;
    int events_ = 0;
    QString pendingBreak_;
    std::deque<QString> recent_;
};

void Soak::Note(const QString& what) {
    const QString line = QStringLiteral("#%1 [%2] %3").arg(events_).arg(ClockText(clock_)).arg(what);
    if (trace_) qInfo().noquote() << line;
    recent_.push_back(line);
    if (recent_.size() > 25) recent_.pop_front();
}

QString Soak::Run(int count) {
    if (!layout_.ShowsTheWholeTestScreen())
        return QStringLiteral("the window is %1 x %2, too small for the whole test screen")
            .arg(layout_.Client().width())
            .arg(layout_.Client().height());
    g_warnings.clear();
    QString broken = CheckState();
    while (broken.isEmpty() && events_ < count) {
        Next();
        broken = pendingBreak_;
    }
    if (broken.isEmpty()) return {};
    QString report = QStringLiteral("seed %1 (0x%2), event #%3: %4\nlast events:\n")
                         .arg(seed_)
                         .arg(seed_, 0, 16)
                         .arg(events_)
                         .arg(broken);
    for (const QString& line : recent_) report += QStringLiteral("  ") + line + u'\n';
    report += QStringLiteral(
                  "replay: KOMPTEST_SOAK_SEED=%1 KOMPTEST_SOAK_EVENTS=%2 (KOMPTEST_SOAK_TRACE=1 lists every event)")
                  .arg(seed_)
                  .arg(events_);
    return report;
}

std::int64_t Soak::Advance() {
    // Mostly a second or two; now and then a pause of minutes.
    const int r = random_.Below(1000);
    if (r < 900) return random_.Below(3);
    if (r < 995) return 2 + random_.Below(11);
    return 12 + random_.Below(289);
}

void Soak::Next() {
    // Time passes between events; the time limit's event comes as the clock reaches it, as the event loop
    // delivers it between two others.
    const std::int64_t next = clock_ + Advance();
    if (model_.TimerRunning() && next >= model_.Deadline()) {
        clock_ = std::max(clock_, model_.Deadline());
        if (!Do(Act::TimeLimit)) return;
    }
    clock_ = std::max(clock_, next);

    // Per thousand events: Cell, Option, Result, Clear, VariantSpot, VariantDirect, Anywhere, Double, Key,
    // TimeLimit, Away, Back.
    static constexpr std::array<int, 12> weights = {200, 160, 50, 30, 50, 20, 40, 60, 370, 1, 10, 20};
    for (;;) {
        const auto act = static_cast<Act>(random_.Pick(weights));
        if (act == Act::TimeLimit && !model_.TimerRunning()) continue;
        if (act == Act::Away && !active_) continue;
        if (act == Act::Back && active_) continue;
        Do(act);
        return;
    }
}

QPoint Soak::PointFor(Act act) {
    switch (act) {
    case Act::Cell: return random_.In(layout_.Cell(1 + random_.Below(soak::kQuestions)));
    case Act::Option: return random_.In(layout_.Option(1 + random_.Below(soak::kOptions)));
    case Act::Result: return random_.In(layout_.ResultButton());
    case Act::Clear: return random_.In(layout_.ClearButton());
    case Act::VariantSpot: return random_.In(layout_.VariantButton(1 + random_.Below(soak::kVariants)));
    default: {
        // (0, 0) would mean "the centre" to Qt Test.
        const QPoint p = random_.In(layout_.Client());
        return p.isNull() ? QPoint(1, 0) : p;
    }
    }
}

// Performs one event on the program and the model; false when a rule broke.
bool Soak::Do(Act act) {
    ++events_;
    model_.ForgetShowed();
    g_warnings.clear();
    QString broken;
    // A click on a window in the background brings it to the front first, as the window manager does;
    // that is part of the click.
    const bool click = act != Act::Key && act != Act::TimeLimit && act != Act::Away && act != Act::Back;
    if (click && !active_) SwitchBack();
    const QWidget* focusBefore = f_->focusWidget();
    switch (act) {
    case Act::Cell:
    case Act::Option:
    case Act::Result:
    case Act::Clear:
    case Act::VariantSpot:
    case Act::Anywhere: Click(PointFor(act), false); break;
    case Act::Double: {
        static constexpr Act targets[] = {Act::Cell,  Act::Option,      Act::Result,
                                          Act::Clear, Act::VariantSpot, Act::Anywhere};
        Click(PointFor(targets[random_.Below(6)]), true);
        break;
    }
    case Act::VariantDirect: ClickVariantDirectly(1 + random_.Below(soak::kVariants)); break;
    case Act::Key: {
        static constexpr std::array<int, 12> keyWeights = {14, 8, 24, 8, 8, 10, 8, 10, 5, 5, 4, 6};
        auto key = static_cast<Key>(random_.Pick(keyWeights));
        // Return on a push button waits out its press animation (a tenth of a second): keep one in four.
        if (key == Key::Return && qobject_cast<QPushButton*>(f_->focusWidget()) && random_.Below(4) != 0)
            key = Key::Space;
        PressKey(key);
        break;
    }
    case Act::TimeLimit:
        clock_ = std::max(clock_, model_.Deadline());
        Note(QStringLiteral("time limit"));
        // The event loop delivers the timer's event only while the timer runs.
        if (!f_->Timer1->Running()) {
            broken = QStringLiteral("the time limit is not running although the test started at %1 has no result")
                         .arg(ClockText(model_.Deadline() - soak::kTimeLimitSeconds));
            break;
        }
        f_->Timer1->Fire();
        QCoreApplication::processEvents();
        model_.TimeLimit(clock_);
        break;
    case Act::Away: SwitchAway(); break;
    case Act::Back: SwitchBack(); break;
    }
    repaints_.EventDone();
    if (broken.isEmpty() && !pendingBreak_.isEmpty()) broken = pendingBreak_;
    if (broken.isEmpty()) broken = CheckState();
    if (broken.isEmpty() && model_.Showed()) broken = CheckAfterDisplay(focusBefore);
    pendingBreak_ = broken;
    return broken.isEmpty();
}

void Soak::Click(QPoint at, bool twice) {
    const Spot first = layout_.At(at, !model_.Idle());
    QWindow* window = f_->windowHandle();
    if (twice) {
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        model_.Click(first, clock_);
        const Spot second = layout_.At(at, !model_.Idle());
        model_.SecondClickOfDouble(second, clock_);
        Note(QStringLiteral("double click at (%1, %2) on %3, then %4")
                 .arg(at.x())
                 .arg(at.y())
                 .arg(Describe(first), Describe(second)));
        // The focus after a double click depends on what the second press landed on: no display check.
        model_.ForgetShowed();
    } else {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        model_.Click(first, clock_);
        Note(QStringLiteral("click at (%1, %2) on %3").arg(at.x()).arg(at.y()).arg(Describe(first)));
    }
}

void Soak::ClickVariantDirectly(int k) {
    // Straight to the button, even where the test panel covers it: whatever way it is pressed, a start
    // needs the idle store.
    vcl::TButton* buttons[] = {f_->Button1, f_->Button2, f_->Button3};
    vcl::TButton* button = buttons[k - 1];
    const QPoint at = random_.In(button->rect());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at.isNull() ? QPoint(1, 0) : at);
    QCoreApplication::processEvents();
    model_.Click({Part::VariantButton, k}, clock_);
    Note(QStringLiteral("click on Вариант %1 itself at (%2, %3)%4")
             .arg(k)
             .arg(at.x())
             .arg(at.y())
             .arg(model_.Idle() ? QString() : QStringLiteral(", test panel over it")));
}

void Soak::PressKey(Key key) {
    static constexpr Qt::Key qtKeys[] = {Qt::Key_Tab,  Qt::Key_Tab,   Qt::Key_Space,  Qt::Key_Return,
                                         Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                         Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    const Qt::KeyboardModifiers modifiers = key == Key::Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    if (!active_) {
        // The other window has the keyboard: the key never reaches the program.
        QTest::keyClick(elsewhere_.windowHandle(), qtKeys[int(key)], modifiers);
        Note(QStringLiteral("%1 in the other window").arg(Describe(key)));
        return;
    }
    QWidget* target = f_->focusWidget();
    const Spot focus = Identify(target);
    QTest::keyClick(f_->windowHandle(), qtKeys[int(key)], modifiers);
    // Return presses a push button with a short animation; its click comes when that ends.
    if (auto* button = qobject_cast<QPushButton*>(target); button && key == Key::Return)
        if (!WaitFor([button] { return !button->isDown(); }))
            pendingBreak_ = QStringLiteral("a button stayed pressed after Return");
    model_.Press(focus, key, clock_);
    Note(QStringLiteral("%1 on %2 (%3)")
             .arg(Describe(key), Describe(focus), target ? target->objectName() : QStringLiteral("no focus")));
    if (pendingBreak_.isEmpty() && !model_.Idle() && (key == Key::Tab || key == Key::Backtab)) {
        const QWidget* now = f_->focusWidget();
        if (now == f_->Button1 || now == f_->Button2 || now == f_->Button3)
            pendingBreak_ = QStringLiteral("Tab reached %1 under the test panel").arg(now->objectName());
    }
}

void Soak::SwitchAway() {
    if (!elsewhere_.isVisible()) elsewhere_.show();
    elsewhere_.activateWindow();
    Note(QStringLiteral("switch to another window"));
    if (!WaitFor([this] { return elsewhere_.isActiveWindow() && !f_->isActiveWindow(); }))
        pendingBreak_ = QStringLiteral("the other window did not become active");
    active_ = false;
}

void Soak::SwitchBack() {
    f_->activateWindow();
    Note(QStringLiteral("switch back to the window"));
    if (!WaitFor([this] { return f_->isActiveWindow(); }))
        pendingBreak_ = QStringLiteral("the window did not become active again");
    active_ = true;
}

Spot Soak::Identify(const QWidget* widget) const {
    if (!widget) return {};
    for (int n = 1; n <= soak::kQuestions; ++n)
        if (widget == f_->P(n)) return {Part::Cell, n};
    for (int k = 1; k <= soak::kOptions; ++k)
        if (widget == f_->RadioButton(k)) return {Part::Option, k};
    if (widget == f_->Button4) return {Part::ResultButton, 0};
    if (widget == f_->Button5) return {Part::ClearButton, 0};
    if (widget == f_->Button1) return {Part::VariantButton, 1};
    if (widget == f_->Button2) return {Part::VariantButton, 2};
    if (widget == f_->Button3) return {Part::VariantButton, 3};
    if (widget == f_->RichEdit1 || f_->RichEdit1->isAncestorOf(widget)) return {Part::QuestionBox, 0};
    return {};
}

bool Soak::FocusInAnswerGroup() const {
    const QWidget* focus = f_->focusWidget();
    return focus && (focus == f_->GroupBox1 || f_->GroupBox1->isAncestorOf(focus));
}

// A display puts the question text in the box and the focus in the answer group while answers can still
// be changed; after the result it leaves the focus where it was.
QString Soak::CheckAfterDisplay(const QWidget* focusBefore) const {
    const auto& row = testdata::Variant(model_.Variant())[size_t(model_.Current() - 1)];
    if (f_->RichEdit1->toPlainText() != FromCp1251(row.Question.bytes))
        return QStringLiteral("question %1 was shown but the box reads \"%2\"")
            .arg(model_.Current())
            .arg(f_->RichEdit1->toPlainText());
    if (model_.GroupEnabled() && !FocusInAnswerGroup())
        return QStringLiteral("after showing question %1 the focus is on %2, not in the answer group")
            .arg(model_.Current())
            .arg(f_->focusWidget() ? f_->focusWidget()->objectName() : QStringLiteral("nothing"));
    if (!model_.GroupEnabled() && f_->focusWidget() != focusBefore)
        return QStringLiteral("showing question %1 after the result moved the focus from %2 to %3")
            .arg(model_.Current())
            .arg(focusBefore ? focusBefore->objectName() : QStringLiteral("nothing"))
            .arg(f_->focusWidget() ? f_->focusWidget()->objectName() : QStringLiteral("nothing"));
    return {};
}

QString Soak::CheckState() const {
    using namespace testdata;
    const RunModel& m = model_;
    if (!w_.Messages().isEmpty())
        return QStringLiteral("an error message was shown: ") + w_.Messages().join(QStringLiteral(" | "));
    if (!g_warnings.isEmpty()) return QStringLiteral("Qt warned: ") + g_warnings.join(QStringLiteral(" | "));

    if (!GivenAnswers) return QStringLiteral("the answer sheet does not exist");
    if (GivenAnswers->Count() != soak::kQuestions)
        return QStringLiteral("the answer sheet holds %1 rows").arg(GivenAnswers->Count());
    for (int n = 1; n <= soak::kQuestions; ++n) {
        if (Bytes(GivenAnswers->Strings(n - 1)) != QByteArray(1, m.Answer(n)))
            return QStringLiteral("answer %1 is \"%2\", the rules give \"%3\"")
                .arg(n)
                .arg(QString::fromLatin1(Bytes(GivenAnswers->Strings(n - 1))))
                .arg(QChar::fromLatin1(m.Answer(n)));
    }

    const std::unique_ptr<vcl::TStringList>* bankLists[] = {&QuestionTexts, &OptionTexts1, &OptionTexts2,
                                                            &OptionTexts3,  &OptionTexts4, &AnswerKeys};
    for (int slot = 0; slot < 6; ++slot) {
        const vcl::TStringList* list = bankLists[slot]->get();
        if (!list) return QStringLiteral("bank list %1 does not exist").arg(slot + 1);
        const int expected = m.Idle() ? 0 : soak::kQuestions;
        if (list->Count() != expected)
            return QStringLiteral("bank list %1 holds %2 rows, not %3").arg(slot + 1).arg(list->Count()).arg(expected);
        if (m.Idle()) continue;
        const TVariant& bank = Variant(m.Variant());
        for (int i = 0; i < soak::kQuestions; ++i) {
            const TBankRow& row = bank[size_t(i)];
            const vcl::AnsiLiteral fields[] = {row.Question,   row.Options[0], row.Options[1],
                                               row.Options[2], row.Options[3], row.Key};
            if (Bytes(list->Strings(i)) != Bytes(fields[slot].bytes))
                return QStringLiteral("bank list %1 row %2 is not variant %3's").arg(slot + 1).arg(i).arg(m.Variant());
        }
    }

    for (int n = 1; n <= soak::kQuestions; ++n) {
        const char mark = VisitedMarks[n];
        if (mark != (m.Visited(n) ? 'Y' : 'N'))
            return QStringLiteral("visited mark %1 is '%2' but the question was %3shown")
                .arg(n)
                .arg(QChar::fromLatin1(mark))
                .arg(m.Visited(n) ? "" : "not ");
        const vcl::TColor colour = f_->P(n)->Color();
        if (colour != (m.Visited(n) ? vcl::clLime : vcl::clBtnFace))
            return QStringLiteral("cell %1 has colour %2 with visited mark '%3'")
                .arg(n)
                .arg(qint64(colour), 0, 16)
                .arg(QChar::fromLatin1(mark));
    }

    if (CurrentQuestion != m.Current())
        return QStringLiteral("the current question is %1, not %2").arg(CurrentQuestion).arg(m.Current());
    const int correct = m.ResultShown() ? m.Correct() : 0;
    if (CorrectCount != correct) return QStringLiteral("CorrectCount is %1, not %2").arg(CorrectCount).arg(correct);

    struct Flag {
        const char* what;
        bool seen, expected;
    };
    const Flag flags[] = {
        {"Button4 enabled", f_->Button4->Enabled(), m.ResultEnabled()},
        {"Button5 enabled", f_->Button5->Enabled(), m.ClearEnabled()},
        {"GroupBox1 enabled", f_->GroupBox1->Enabled(), m.GroupEnabled()},
        {"Panel2 visible", f_->Panel2->Visible(), !m.Idle()},
        {"Lab2 visible", f_->Lab2->Visible(), m.ResultShown()},
        {"Lab3 visible", f_->Lab3->Visible(), m.ResultShown()},
        {"Timer1 running", f_->Timer1->Running(), m.TimerRunning()},
        {"Timer1 enabled", f_->Timer1->Enabled(), m.TimerRunning()},
        // Tab stops at the choice of variant, none while the test panel covers them.
        {"Button1 a Tab stop", f_->Button1->TabStop(), m.Idle()},
        {"Button2 a Tab stop", f_->Button2->TabStop(), m.Idle()},
        {"Button3 a Tab stop", f_->Button3->TabStop(), m.Idle()},
    };
    for (const Flag& flag : flags)
        if (flag.seen != flag.expected)
            return QStringLiteral("%1 is %2, the rules say %3")
                .arg(QString::fromLatin1(flag.what), flag.seen ? "true" : "false", flag.expected ? "true" : "false");
    if (m.TimerRunning() && f_->Timer1->Interval() != 1800000)
        return QStringLiteral("the time limit is %1 ms").arg(f_->Timer1->Interval());

    if (!m.Idle()) {
        const auto& row = Variant(m.Variant())[size_t(m.Current() - 1)];
        int checked = 0;
        for (int k = 1; k <= soak::kOptions; ++k) {
            if (f_->RadioButton(k)->Checked()) checked = checked ? -1 : k;
            if (Bytes(f_->RadioButton(k)->Caption()) != Bytes(row.Options[size_t(k - 1)].bytes))
                return QStringLiteral("option %1 does not show question %2's text").arg(k).arg(m.Current());
        }
        if (checked != m.CheckedOption())
            return QStringLiteral("option %1 is checked on question %2 whose stored answer is \"%3\"")
                .arg(checked)
                .arg(m.Current())
                .arg(QChar::fromLatin1(m.Answer(m.Current())));
    }
    if (m.ResultShown()) {
        if (Bytes(f_->Lab2->Caption()) != Cp1251(m.ScoreText()))
            return QStringLiteral("Lab2 reads \"%1\", the rules give \"%2\"").arg(f_->Lab2->text(), m.ScoreText());
        if (Bytes(f_->Lab3->Caption()) != Cp1251(m.TimeText()))
            return QStringLiteral("Lab3 reads \"%1\", the rules give \"%2\"").arg(f_->Lab3->text(), m.TimeText());
    }
    return {};
}

}  // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomCandidates_data();
    void randomCandidates();

private:
    qint64 totalEvents_ = 0;
};

void TestSoak::initTestCase() {
    // The elapsed time is checked against the Russian long time format.
    QCOMPARE(QLocale().name(), QStringLiteral("ru_RU"));
    g_previousHandler = qInstallMessageHandler(RecordWarnings);
}

void TestSoak::cleanupTestCase() {
    qInstallMessageHandler(g_previousHandler);
    qInfo("%lld events in all", totalEvents_);
}

void TestSoak::randomCandidates_data() {
    QTest::addColumn<quint64>("seed");
    bool ok = false;
    const quint64 one = qEnvironmentVariable("KOMPTEST_SOAK_SEED").toULongLong(&ok, 0);
    if (ok) {
        QTest::addRow("seed-%llu", one) << one;
        return;
    }
    int group = 1, groups = 1;
    const QStringList groupArgument = qEnvironmentVariable("KOMPTEST_SOAK_GROUP").split(u'/');
    if (groupArgument.size() == 2) {
        group = groupArgument[0].toInt();
        groups = groupArgument[1].toInt();
    }
    QVERIFY2(groups >= 1 && group >= 1 && group <= groups, "KOMPTEST_SOAK_GROUP is i/n with 1 <= i <= n");
    for (size_t i = 0; i < std::size(kSeeds); ++i)
        if (int(i) % groups == group - 1) QTest::addRow("seed-%llu", kSeeds[i]) << kSeeds[i];
}

void TestSoak::randomCandidates() {
    QFETCH(quint64, seed);
    const int events = EnvInt("KOMPTEST_SOAK_EVENTS", kDefaultEventsPerSeed);
    const bool trace = EnvInt("KOMPTEST_SOAK_TRACE", 0) != 0;

    QElapsedTimer took;
    took.start();
    // Each seed is a fresh run of the program: the store's scalars are 0 as at start-up.
    testdata::CurrentQuestion = 0;
    testdata::CorrectCount = 0;
    testdata::StartTime = 0;
    TestWindow window;
    QVERIFY(window->isActiveWindow());
    // Another program's window to switch to; it has a line edit that takes the keys meanwhile.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("elsewhere"));
    elsewhere.resize(300, 80);
    new QLineEdit(&elsewhere);

    Soak soak(window, elsewhere, seed, trace);
    const QString broken = soak.Run(events);
    totalEvents_ += soak.Events();
    const RunModel::Tally& t = soak.Model().Counts();
    qInfo(
        "seed %llu: %d events in %lld ms; %d starts (%d refused), %d displays, %d picks, %d results "
        "(%d by the time limit, %d across midnight), %d clears",
        seed, soak.Events(), took.elapsed(), t.starts, t.refusedStarts, t.shows, t.picks, t.results, t.timeLimits,
        t.midnightResults, t.clears);
    if (!broken.isEmpty()) QFAIL(qPrintable(broken));
}

int main(int argc, char* argv[]) {
    // The whole test screen needs a client area of at least 1006 x 700: give the offscreen platform a
    // screen of 1280 x 1024 instead of its default.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KOMPTEST_SOAK_SCREEN);
    vcl::TApplication application(argc, argv);
    TestSoak tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_soak.moc"
