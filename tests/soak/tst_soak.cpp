// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random candidates against the rules, through every channel the window accepts: clicks of every mouse
// button anywhere in the window and on every control itself, hidden and covered ones too, double clicks,
// presses released elsewhere, the wheel, keys on whatever holds the focus, held keys with their repeats,
// the question box's editor keys and context menu with the clipboard empty and full, an assistive
// technology's actions and focus requests on every object of the accessibility tree, the time limit
// falling between any two events, and switching to another window and back. After every event the
// program is compared with an independent model of the test run (RunModel), and a break names its seed
// and event so that the run can be replayed:
//
//   KOMPTEST_SOAK_SEED=<seed>    run that one seed (any number, not only the listed ones)
//   KOMPTEST_SOAK_EVENTS=<n>     events per seed (default 12500)
//   KOMPTEST_SOAK_GROUP=<i>/<n>  run the i-th of n groups of the listed seeds (CTest runs the groups apart)
//   KOMPTEST_SOAK_TRACE=1        print every event

#include <unistd.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>

#include "support/Answers.h"
#include "support/RunModel.h"
#include "support/Tables.h"
#include "support/TestWindow.h"
#include "support/TimerSeam.h"
#include "testdata/Bank.h"

using runmodel::Key;
using runmodel::Part;
using runmodel::Request;
using runmodel::RunModel;
using runmodel::Spot;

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
    // A row of a table, drawn in proportion to the rows' weights.
    template <class Row>
    const Row& Pick(std::span<const Row> rows) {
        int total = 0;
        for (const Row& row : rows) total += row.weight;
        int r = Below(total);
        for (const Row& row : rows) {
            if (r < row.weight) return row;
            r -= row.weight;
        }
        return rows.back();
    }

private:
    quint64 state_;
};

QString FromCp1251(std::string_view bytes) {
    return QStringDecoder("windows-1251").decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

QString ClockText(std::int64_t seconds) { return runmodel::ElapsedText(seconds); }

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Qt's own warnings during the soak: any of them is a fault too.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform says so when a popup (the context menu) asks it for what it lacks; that is the
// test platform speaking, not the program.
bool FromTheOffscreenPlatform(const QString& message) {
    return message == QLatin1String("This plugin does not support raise()") ||
           message == QLatin1String("This plugin does not support grabbing the keyboard") ||
           message == QLatin1String("This plugin does not support grabbing the mouse");
}

void RecordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !FromTheOffscreenPlatform(message))
        g_warnings << message;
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

// One state of the test run, field by field, as the program holds it or as the rules give it; each field
// has a name for the report of a difference.
class Snapshot {
public:
    void Add(QString name, QString value) { fields_.push_back({std::move(name), std::move(value)}); }
    // The first field in which the program differs from the rules, named.
    static QString Difference(const Snapshot& seen, const Snapshot& expected) {
        if (seen.fields_.size() != expected.fields_.size()) return QStringLiteral("the snapshots have other fields");
        for (size_t i = 0; i < seen.fields_.size(); ++i) {
            const auto& [name, value] = seen.fields_[i];
            if (value != expected.fields_[i].second)
                return QStringLiteral("%1 is %2, the rules give %3").arg(name, value, expected.fields_[i].second);
        }
        return {};
    }

private:
    std::vector<std::pair<QString, QString>> fields_;
};

QString Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString Quoted(const QByteArray& cp1251) { return u'"' + QStringDecoder("windows-1251").decode(cp1251) + u'"'; }
QString Quoted(std::string_view cp1251) { return Quoted(Bytes(cp1251)); }
QString Quoted(const vcl::AnsiString& text) { return Quoted(Bytes(text)); }

// What a bank list holds: nothing, exactly one variant's rows for its slot, or something else.
QString BankContent(const vcl::TStringList* list, int slot) {
    if (!list) return QStringLiteral("missing");
    if (list->Count() == 0) return QStringLiteral("empty");
    for (int v = 1; v <= runmodel::kVariants && list->Count() == runmodel::kQuestions; ++v) {
        const testdata::TVariant& bank = testdata::Variant(v);
        bool same = true;
        for (int i = 0; i < runmodel::kQuestions && same; ++i) {
            const testdata::TBankRow& row = bank[size_t(i)];
            const vcl::AnsiLiteral fields[] = {row.Question,   row.Options[0], row.Options[1],
                                               row.Options[2], row.Options[3], row.Key};
            same = Bytes(list->Strings(i)) == Bytes(fields[slot].bytes);
        }
        if (same) return QStringLiteral("variant %1").arg(v);
    }
    return QStringLiteral("%1 rows of no single variant").arg(list->Count());
}

// The channels a candidate's input takes, with how often the soak takes each (per thousand events).
enum class Act {
    Cell,
    Option,
    Result,
    Clear,
    VariantSpot,
    Direct,
    Anywhere,
    Box,
    Double,
    OtherButton,
    Drag,
    Wheel,
    Key,
    Hold,
    Accessible,
    Clipboard,
    TimeLimit,
    Away,
    Back
};

struct ActRow {
    Act act;
    const char* name;
    int weight;
};

constexpr ActRow kActs[] = {
    {Act::Cell, "left click on a cell", 170},
    {Act::Option, "left click on an option", 135},
    {Act::Result, "left click on Результат", 45},
    {Act::Clear, "left click on Очистить", 30},
    {Act::VariantSpot, "left click where a variant button lies", 45},
    {Act::Direct, "a click on a control itself, seen or not", 35},
    {Act::Anywhere, "left click anywhere", 35},
    {Act::Box, "left click in the question box", 35},
    {Act::Double, "double click", 50},
    {Act::OtherButton, "middle or right click", 35},
    {Act::Drag, "press on one spot, release on another", 30},
    {Act::Wheel, "wheel", 15},
    {Act::Key, "key", 255},
    {Act::Hold, "held key", 30},
    {Act::Accessible, "accessibility request", 55},
    {Act::Clipboard, "clipboard change", 10},
    {Act::TimeLimit, "time limit", 1},
    {Act::Away, "switch away", 10},
    {Act::Back, "switch back", 20},
};

static_assert(OneRowEach(kActs, &ActRow::act, Act::Back), "one row per act");

const char* Name(Act act) {
    return std::find_if(std::begin(kActs), std::end(kActs), [act](const ActRow& row) { return row.act == act; })->name;
}

// The keys that edit, select or carry text in the question box.
bool EditsText(Key key) {
    switch (key) {
    case Key::Letter:
    case Key::Delete:
    case Key::Backspace:
    case Key::SelectAll:
    case Key::Copy:
    case Key::Cut:
    case Key::Paste:
    case Key::Undo:
    case Key::Redo:
    case Key::ShiftInsert:
    case Key::ShiftDelete:
    case Key::Escape:
    case Key::Menu: return true;
    default: return false;
    }
}

// What the clipboard holds: an X clipboard nobody owns reads as data without a single format.
enum class Clip { NoFormats, Cleared, Text };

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
        SetClipboard(Clip::NoFormats);
    }
    ~Soak() { vcl::SetTimeSource({}); }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    // Runs events until `count` have been checked or the program breaks a rule; returns the break.
    QString Run(int count);
    int Events() const { return events_; }
    const RunModel& Model() const { return model_; }

    // Counts of the channels reached, for the summary.
    struct Reached {
        int boxKeys = 0, emptyPastes = 0, menus = 0, menuActions = 0, holds = 0, repeats = 0, drags = 0;
        int accessible = 0, unseenAccessible = 0, unseenDirect = 0, textRequests = 0;
    };
    const Reached& Channels() const { return reached_; }

private:
    void Next();
    bool Do(Act act);
    QPoint PointFor(Act act);
    QPoint PointForAnyTarget();
    void Click(QPoint at, bool twice);
    void ClickOther(QPoint at);
    void ClickDirectly();
    void DragAcross();
    void Turn(QPoint at);
    void PressKey(const runmodel::KeyRow& key);
    void HoldKey(const runmodel::KeyRow& key);
    void AskAccessibly();
    void SetClipboard(Clip clip);
    void CloseMenus();
    void SwitchAway();
    void SwitchBack();
    std::int64_t Advance();

    QWidget* Control(Spot spot) const;
    Spot Identify(const QWidget* widget) const;
    bool FocusInAnswerGroup() const;
    QString CheckAfterDisplay(const QWidget* focusBefore) const;
    Snapshot Observed() const;
    Snapshot Expected() const;
    QString CheckState() const;
    void Note(const QString& what);

    TestWindow& w_;
    TBForm1* f_;
    QWidget& elsewhere_;
    Random random_;
    quint64 seed_;
    bool trace_;
    runmodel::Layout layout_;
    RepaintCoalescer repaints_;
    RunModel model_;
    std::int64_t clock_ = 0;
    bool active_ = true;
    Clip clip_ = Clip::NoFormats;
    int events_ = 0;
    QString pendingBreak_;
    std::deque<QString> recent_;
    Reached reached_;
};

// Should the program crash, the seed and the event it died in, for the replay.
char g_crashNote[512] = "";
struct sigaction g_previousCrashAction[NSIG];

void ReportCrash(int signal) {
    const char heading[] = "\nthe program crashed during ";
    [[maybe_unused]] ssize_t written = write(2, heading, sizeof heading - 1);
    written = write(2, g_crashNote, strnlen(g_crashNote, sizeof g_crashNote));
    written = write(2, "\n", 1);
    sigaction(signal, &g_previousCrashAction[signal], nullptr);
    raise(signal);
}

void Soak::Note(const QString& what) {
    const QString line = QStringLiteral("#%1 [%2] %3").arg(events_).arg(ClockText(clock_)).arg(what);
    qsnprintf(g_crashNote, sizeof g_crashNote,
              "seed %llu (0x%llx), event #%d: %s; replay: KOMPTEST_SOAK_SEED=%llu "
              "KOMPTEST_SOAK_EVENTS=%d",
              seed_, seed_, events_, line.toUtf8().constData(), seed_, events_);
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
    for (;;) {
        const Act act = random_.Pick(std::span<const ActRow>(kActs)).act;
        if (act == Act::TimeLimit && !model_.TimerRunning()) continue;
        if (act == Act::Away && !active_) continue;
        if (act == Act::Back && active_) continue;
        Do(act);
        return;
    }
}

QPoint Soak::PointFor(Act act) {
    switch (act) {
    case Act::Cell: return random_.In(layout_.Cell(1 + random_.Below(runmodel::kQuestions)));
    case Act::Option: return random_.In(layout_.Option(1 + random_.Below(runmodel::kOptions)));
    case Act::Result: return random_.In(layout_.ResultButton());
    case Act::Clear: return random_.In(layout_.ClearButton());
    case Act::VariantSpot: return random_.In(layout_.VariantButton(1 + random_.Below(runmodel::kVariants)));
    case Act::Box: return random_.In(layout_.QuestionBox());
    default: {
        // (0, 0) would mean "the centre" to Qt Test.
        const QPoint p = random_.In(layout_.Client());
        return p.isNull() ? QPoint(1, 0) : p;
    }
    }
}

// A point for a gesture: on one of the controls, in the question box or anywhere.
QPoint Soak::PointForAnyTarget() {
    static constexpr Act targets[] = {Act::Cell,        Act::Option, Act::Result,  Act::Clear,
                                      Act::VariantSpot, Act::Box,    Act::Anywhere};
    return PointFor(targets[random_.Below(int(std::size(targets)))]);
}

// Performs one event on the program and the model; false when a rule broke.
bool Soak::Do(Act act) {
    ++events_;
    qsnprintf(g_crashNote, sizeof g_crashNote,
              "seed %llu (0x%llx), event #%d (%s); replay: KOMPTEST_SOAK_SEED=%llu "
              "KOMPTEST_SOAK_EVENTS=%d",
              seed_, seed_, events_, Name(act), seed_, events_);
    model_.ForgetShowed();
    g_warnings.clear();
    QString broken;
    // A click on a window in the background brings it to the front first, as the window manager does;
    // that is part of the click. Keys, the time limit, the clipboard and an assistive technology reach
    // the program without that.
    const bool pointer = act != Act::Key && act != Act::Hold && act != Act::TimeLimit && act != Act::Away &&
                         act != Act::Back && act != Act::Accessible && act != Act::Clipboard;
    if (pointer && !active_) SwitchBack();
    const QWidget* focusBefore = f_->focusWidget();
    const int resultsBefore = model_.Counts().results;
    switch (act) {
    case Act::Cell:
    case Act::Option:
    case Act::Result:
    case Act::Clear:
    case Act::VariantSpot:
    case Act::Box:
    case Act::Anywhere: Click(PointFor(act), false); break;
    case Act::Double: Click(PointForAnyTarget(), true); break;
    case Act::OtherButton: ClickOther(PointForAnyTarget()); break;
    case Act::Direct: ClickDirectly(); break;
    case Act::Drag: DragAcross(); break;
    case Act::Wheel: Turn(PointForAnyTarget()); break;
    case Act::Key: {
        const runmodel::KeyRow* key = &random_.Pick(runmodel::Keys());
        // In the question box, the editor's keys and shortcuts come one time in two.
        if (Identify(f_->focusWidget()).part == Part::QuestionBox && random_.Below(2))
            while (!EditsText(key->key)) key = &random_.Pick(runmodel::Keys());
        // Return on a push button waits out its press animation (a tenth of a second): keep one in four.
        if (key->key == Key::Return && qobject_cast<QPushButton*>(f_->focusWidget()) && random_.Below(4) != 0)
            key = &runmodel::Row(Key::Space);
        PressKey(*key);
        break;
    }
    case Act::Hold: {
        const runmodel::KeyRow* key = &random_.Pick(runmodel::Keys());
        // A held Menu key would only open and close the context menu in turn.
        if (key->key == Key::Menu) key = &runmodel::Row(Key::Return);
        HoldKey(*key);
        break;
    }
    case Act::Accessible: AskAccessibly(); break;
    case Act::Clipboard: SetClipboard(Clip(random_.Below(3))); break;
    case Act::TimeLimit:
        clock_ = std::max(clock_, model_.Deadline());
        Note(QStringLiteral("time limit"));
        // The event loop delivers the timer's event only while the timer runs.
        if (!f_->Timer1->Running()) {
            broken = QStringLiteral("the time limit is not running although the test started at %1 has no result")
                         .arg(ClockText(model_.Deadline() - runmodel::kTimeLimitSeconds));
            break;
        }
        FireTimer(f_->Timer1);
        QCoreApplication::processEvents();
        model_.TimeLimit(clock_);
        break;
    case Act::Away: SwitchAway(); break;
    case Act::Back: SwitchBack(); break;
    }
    CloseMenus();
    repaints_.EventDone();
    if (broken.isEmpty() && !pendingBreak_.isEmpty()) broken = pendingBreak_;
    if (broken.isEmpty()) broken = CheckState();
    // Wherever the focus was, the result puts it on the result line, where no key ends or changes the test.
    if (broken.isEmpty() && model_.Counts().results != resultsBefore && f_->focusWidget() != f_->Lab2)
        broken = QStringLiteral("the result left the focus on %1, not on the result line")
                     .arg(f_->focusWidget() ? f_->focusWidget()->objectName() : QStringLiteral("nothing"));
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

void Soak::ClickOther(QPoint at) {
    // Only the left button clicks; the right one opens the question box's context menu.
    const Qt::MouseButton button = random_.Below(2) ? Qt::MiddleButton : Qt::RightButton;
    QTest::mouseClick(f_->windowHandle(), button, Qt::NoModifier, at);
    Note(QStringLiteral("%1 click at (%2, %3) on %4")
             .arg(button == Qt::MiddleButton ? "middle" : "right")
             .arg(at.x())
             .arg(at.y())
             .arg(Describe(layout_.At(at, !model_.Idle()))));
}

QWidget* Soak::Control(Spot spot) const {
    switch (spot.part) {
    case Part::Cell: return f_->P(spot.number);
    case Part::Option: return f_->RadioButton(spot.number);
    case Part::ResultButton: return f_->Button4;
    case Part::ClearButton: return f_->Button5;
    case Part::VariantButton: return (std::array<QWidget*, 3>{f_->Button1, f_->Button2, f_->Button3})[spot.number - 1];
    case Part::QuestionBox: return f_->RichEdit1->viewport();
    case Part::Nothing: break;
    }
    return f_;
}

void Soak::ClickDirectly() {
    // Straight to the control, seen or not: the variant buttons under the test panel, the test screen's
    // controls on the hidden panel. A control the candidate cannot see takes no action.
    static constexpr Part parts[] = {Part::Cell,        Part::Option,        Part::ResultButton,
                                     Part::ClearButton, Part::VariantButton, Part::QuestionBox};
    const Part part = parts[random_.Below(int(std::size(parts)))];
    const int number = part == Part::Cell            ? 1 + random_.Below(runmodel::kQuestions)
                       : part == Part::Option        ? 1 + random_.Below(runmodel::kOptions)
                       : part == Part::VariantButton ? 1 + random_.Below(runmodel::kVariants)
                                                     : 0;
    const Spot spot{part, number};
    QWidget* control = Control(spot);
    const QPoint at = random_.In(control->rect());
    const bool seen = model_.Seen(spot);
    if (!seen) ++reached_.unseenDirect;
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at.isNull() ? QPoint(1, 0) : at);
    QCoreApplication::processEvents();
    model_.Click(spot, clock_);
    Note(QStringLiteral("click on %1 itself at (%2, %3)%4")
             .arg(Describe(spot))
             .arg(at.x())
             .arg(at.y())
             .arg(seen ? QString() : QStringLiteral(", which the candidate cannot see")));
}

void Soak::DragAcross() {
    // Half the time from one control to another, else within the question box (a selection).
    const bool inBox = random_.Below(2) != 0;
    const QPoint from = inBox ? PointFor(Act::Box) : PointForAnyTarget();
    const QPoint to = inBox ? PointFor(Act::Box) : PointForAnyTarget();
    const Spot a = layout_.At(from, !model_.Idle()), b = layout_.At(to, !model_.Idle());
    QWindow* window = f_->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    ++reached_.drags;
    model_.Drag(a, b, clock_);
    Note(QStringLiteral("press at (%1, %2) on %3, release at (%4, %5) on %6")
             .arg(from.x())
             .arg(from.y())
             .arg(Describe(a))
             .arg(to.x())
             .arg(to.y())
             .arg(Describe(b)));
}

void Soak::Turn(QPoint at) {
    QWidget* under = f_->childAt(at);
    QWidget* target = under ? under : f_;
    const QPointF local = target->mapFrom(f_, QPointF(at));
    const int delta = random_.Below(2) ? 120 : -120;
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    Note(QStringLiteral("wheel %1 at (%2, %3) on %4")
             .arg(delta > 0 ? "up" : "down")
             .arg(at.x())
             .arg(at.y())
             .arg(Describe(layout_.At(at, !model_.Idle()))));
}

void Soak::PressKey(const runmodel::KeyRow& key) {
    if (!active_) {
        // The other window has the keyboard: the key never reaches the program.
        QTest::keyClick(elsewhere_.windowHandle(), key.qtKey, key.modifiers);
        Note(QStringLiteral("%1 in the other window").arg(key.name));
        return;
    }
    QWidget* target = f_->focusWidget();
    const Spot focus = Identify(target);
    if (focus.part == Part::QuestionBox) {
        ++reached_.boxKeys;
        if ((key.key == Key::Paste || key.key == Key::ShiftInsert) && clip_ != Clip::Text) ++reached_.emptyPastes;
    }
    QTest::keyClick(f_->windowHandle(), key.qtKey, key.modifiers);
    // Return presses a push button with a short animation; its click comes when that ends.
    if (auto* button = qobject_cast<QPushButton*>(target); button && key.key == Key::Return)
        if (!WaitFor([button] { return !button->isDown(); }))
            pendingBreak_ = QStringLiteral("a button stayed pressed after Return");
    model_.Press(focus, key.key, clock_);
    Note(QStringLiteral("%1 on %2 (%3)")
             .arg(key.name, Describe(focus), target ? target->objectName() : QStringLiteral("no focus")));
    if (pendingBreak_.isEmpty() && !model_.Idle() && (key.key == Key::Tab || key.key == Key::Backtab)) {
        const QWidget* now = f_->focusWidget();
        if (now == f_->Button1 || now == f_->Button2 || now == f_->Button3)
            pendingBreak_ = QStringLiteral("Tab reached %1 under the test panel").arg(now->objectName());
    }
}

void Soak::HoldKey(const runmodel::KeyRow& key) {
    // The first press, then the repeats as X delivers them (a release and a press, both marked as
    // repeated), each on whatever holds the focus by then, then the release.
    QWindow* window = active_ ? f_->windowHandle() : elsewhere_.windowHandle();
    const char ascii = QTest::keyToAscii(key.qtKey);
    const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    const int repeats = 2 + random_.Below(6);
    const Spot first = Identify(f_->focusWidget());
    QTest::simulateEvent(window, true, key.qtKey, key.modifiers, text, false);
    if (active_) model_.Press(first, key.key, clock_);
    for (int i = 0; i < repeats; ++i) {
        QTest::simulateEvent(window, false, key.qtKey, key.modifiers, text, true);
        const Spot focus = Identify(f_->focusWidget());
        QTest::simulateEvent(window, true, key.qtKey, key.modifiers, text, true);
        if (active_) model_.Repeat(focus, key.key, clock_);
    }
    QTest::simulateEvent(window, false, key.qtKey, key.modifiers, text, false);
    ++reached_.holds;
    reached_.repeats += repeats;
    Note(QStringLiteral("%1 held for %2 repeats, from %3%4")
             .arg(key.name)
             .arg(repeats)
             .arg(Describe(first))
             .arg(active_ ? QString() : QStringLiteral(" in the other window")));
    // The display check looks at the focus after the first press; the repeats may move it on.
    model_.ForgetShowed();
}

void Soak::AskAccessibly() {
    std::vector<QAccessibleInterface*> all{QAccessible::queryAccessibleInterface(f_)};
    for (size_t i = 0; i < all.size(); ++i)
        for (int c = 0; c < all[i]->childCount(); ++c)
            if (QAccessibleInterface* child = all[i]->child(c)) all.push_back(child);
    QAccessibleInterface* target = all[size_t(random_.Below(int(all.size())))];
    QObject* object = target->object();
    const Spot spot = object && object->isWidgetType() ? Identify(static_cast<QWidget*>(object)) : Spot{};
    QAccessibleActionInterface* actions = target->actionInterface();
    // The requests every object is asked, whether it offers them or not, and the ones it offers.
    QStringList names{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                      QAccessibleActionInterface::setFocusAction()};
    if (actions) names += actions->actionNames();
    const QString name = names[random_.Below(int(names.size()))];
    const Request request = name == QAccessibleActionInterface::pressAction()      ? Request::Press
                            : name == QAccessibleActionInterface::toggleAction()   ? Request::Toggle
                            : name == QAccessibleActionInterface::setFocusAction() ? Request::Focus
                                                                                   : Request::Other;
    ++reached_.accessible;
    if (!model_.Seen(spot) || (object && object->isWidgetType() && !static_cast<QWidget*>(object)->isVisible()))
        ++reached_.unseenAccessible;
    // One request in three is a text request with arguments out of every range, as a faulty or hostile
    // client may send them: it is answered at once and changes no text.
    if (QAccessibleTextInterface* text = target->textInterface(); text && random_.Below(3) == 0) {
        ++reached_.textRequests;
        const QString before = f_->RichEdit1->toPlainText();
        constexpr int kHuge = std::numeric_limits<int>::max();
        int start = 0, end = 0;
        switch (random_.Below(8)) {
        case 0: (void)text->text(1, -2); break;
        case 1: (void)text->text(-kHuge, kHuge); break;
        case 2: (void)text->textAtOffset(kHuge, QAccessible::LineBoundary, &start, &end); break;
        case 3: (void)text->characterRect(kHuge); break;
        case 4: (void)text->offsetAtPoint(QPoint(kHuge / 2, -kHuge / 2)); break;
        case 5: text->setSelection(0, -3, kHuge); break;
        case 6: text->scrollToSubstring(0, kHuge); break;
        case 7: (void)text->attributes(-1, &start, &end); break;
        }
        if (QAccessibleEditableTextInterface* editable = target->editableTextInterface()) {
            editable->deleteText(1, -2);
            editable->insertText(kHuge, QStringLiteral("x"));
            editable->insertText(0, QString(1 << 20, u'x'));
            editable->replaceText(-1, kHuge, QString());
        }
        if (f_->RichEdit1->toPlainText() != before)
            pendingBreak_ = QStringLiteral("a text request out of range changed the question box to \"%1\"")
                                .arg(f_->RichEdit1->toPlainText().left(80));
        Note(QStringLiteral("accessibility: text request out of range on %1").arg(Describe(spot)));
        model_.ForgetShowed();
        return;
    }
    if (actions) actions->doAction(name);
    QCoreApplication::processEvents();
    model_.Accessible(spot, request, clock_);
    Note(QStringLiteral("accessibility: %1 on %2 (%3)")
             .arg(name, Describe(spot), object ? object->objectName() : QStringLiteral("no object")));
    // A request moves the focus as it likes: no display check.
    model_.ForgetShowed();
}

void Soak::SetClipboard(Clip clip) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (clip) {
    case Clip::NoFormats: clipboard->setMimeData(new QMimeData); break;
    case Clip::Cleared: clipboard->clear(); break;
    case Clip::Text: clipboard->setText(QStringLiteral("текст из буфера")); break;
    }
    clip_ = clip;
    static const char* const names[] = {"the clipboard holds no formats", "the clipboard is cleared",
                                        "the clipboard holds text"};
    Note(QString::fromLatin1(names[int(clip)]));
}

void Soak::CloseMenus() {
    // A context menu left open takes the next input: take one of its actions, or leave it with Escape.
    for (int round = 0; QWidget* popup = QApplication::activePopupWidget(); ++round) {
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!menu || round >= 4) {
            pendingBreak_ = QStringLiteral("a popup stays open: %1").arg(popup->metaObject()->className());
            popup->close();
            return;
        }
        if (round == 0) ++reached_.menus;
        QList<QAction*> enabled;
        for (QAction* action : menu->actions())
            if (action->isEnabled() && !action->isSeparator()) enabled << action;
        const int choice = round < 3 ? random_.Below(int(enabled.size()) + 1) : int(enabled.size());
        if (choice < enabled.size()) {
            QAction* action = enabled[choice];
            Note(QStringLiteral("context menu: %1").arg(action->text().section(u'\t', 0, 0).remove(u'&')));
            ++reached_.menuActions;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        } else {
            Note(QStringLiteral("context menu: Escape"));
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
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
    for (int n = 1; n <= runmodel::kQuestions; ++n)
        if (widget == f_->P(n)) return {Part::Cell, n};
    for (int k = 1; k <= runmodel::kOptions; ++k)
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
// be changed; after the result it puts the focus on the question box.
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
    if (!model_.GroupEnabled() && f_->focusWidget() != f_->RichEdit1)
        return QStringLiteral("showing question %1 after the result put the focus (on %2 before) on %3, not on the box")
            .arg(model_.Current())
            .arg(focusBefore ? focusBefore->objectName() : QStringLiteral("nothing"))
            .arg(f_->focusWidget() ? f_->focusWidget()->objectName() : QStringLiteral("nothing"));
    return {};
}

// The program's state, in the fields of Expected and in the same order.
Snapshot Soak::Observed() const {
    using namespace testdata;
    Snapshot s;
    s.Add(QStringLiteral("the answer sheet's length"),
          GivenAnswers ? QString::number(GivenAnswers->Count()) : QStringLiteral("missing"));
    for (int n = 1; n <= runmodel::kQuestions; ++n)
        s.Add(QStringLiteral("answer %1").arg(n), GivenAnswers && GivenAnswers->Count() >= n
                                                      ? Quoted(GivenAnswers->Strings(n - 1))
                                                      : QStringLiteral("missing"));
    const std::unique_ptr<vcl::TStringList>* bankLists[] = {&QuestionTexts, &OptionTexts1, &OptionTexts2,
                                                            &OptionTexts3,  &OptionTexts4, &AnswerKeys};
    for (int slot = 0; slot < 6; ++slot)
        s.Add(QStringLiteral("bank list %1").arg(slot + 1), BankContent(bankLists[slot]->get(), slot));
    for (int n = 1; n <= runmodel::kQuestions; ++n) {
        s.Add(QStringLiteral("visited mark %1").arg(n), QString(QChar::fromLatin1(VisitedMarks[n])));
        const vcl::TColor colour = f_->P(n)->Color();
        s.Add(QStringLiteral("cell %1's colour").arg(n), colour == vcl::clLime      ? QStringLiteral("lime")
                                                         : colour == vcl::clBtnFace ? QStringLiteral("button face")
                                                                                    : QString::number(colour, 16));
    }
    s.Add(QStringLiteral("the current question"), QString::number(CurrentQuestion));
    s.Add(QStringLiteral("CorrectCount"), QString::number(CorrectCount));
    s.Add(QStringLiteral("Button4 enabled"), Flag(f_->Button4->Enabled()));
    s.Add(QStringLiteral("Button5 enabled"), Flag(f_->Button5->Enabled()));
    s.Add(QStringLiteral("GroupBox1 enabled"), Flag(f_->GroupBox1->Enabled()));
    s.Add(QStringLiteral("Panel2 visible"), Flag(f_->Panel2->Visible()));
    s.Add(QStringLiteral("Lab2 visible"), Flag(f_->Lab2->Visible()));
    s.Add(QStringLiteral("Lab3 visible"), Flag(f_->Lab3->Visible()));
    s.Add(QStringLiteral("Timer1 running"), Flag(f_->Timer1->Running()));
    s.Add(QStringLiteral("Timer1 enabled"), Flag(f_->Timer1->Enabled()));
    s.Add(QStringLiteral("the time limit"), QStringLiteral("%1 ms").arg(f_->Timer1->Interval()));
    // Tab stops at the choice of variant, none while the test panel covers them.
    s.Add(QStringLiteral("Button1 a Tab stop"), Flag(f_->Button1->TabStop()));
    s.Add(QStringLiteral("Button2 a Tab stop"), Flag(f_->Button2->TabStop()));
    s.Add(QStringLiteral("Button3 a Tab stop"), Flag(f_->Button3->TabStop()));
    // What the test panel shows, while it shows; the result labels, while they show.
    const bool panel = f_->Panel2->Visible();
    for (int k = 1; k <= runmodel::kOptions; ++k)
        s.Add(QStringLiteral("option %1's caption").arg(k),
              panel ? Quoted(f_->RadioButton(k)->Caption()) : QStringLiteral("hidden"));
    int checked = 0;
    for (int k = 1; k <= runmodel::kOptions; ++k)
        if (f_->RadioButton(k)->Checked()) checked = checked ? -1 : k;
    s.Add(QStringLiteral("the option checked"), panel ? QString::number(checked) : QStringLiteral("hidden"));
    s.Add(QStringLiteral("Lab2's caption"),
          f_->Lab2->Visible() ? Quoted(f_->Lab2->Caption()) : QStringLiteral("hidden"));
    s.Add(QStringLiteral("Lab3's caption"),
          f_->Lab3->Visible() ? Quoted(f_->Lab3->Caption()) : QStringLiteral("hidden"));
    return s;
}

// The state the rules give.
Snapshot Soak::Expected() const {
    const RunModel& m = model_;
    Snapshot s;
    s.Add(QStringLiteral("the answer sheet's length"), QString::number(runmodel::kQuestions));
    for (int n = 1; n <= runmodel::kQuestions; ++n)
        s.Add(QStringLiteral("answer %1").arg(n), QStringLiteral("\"%1\"").arg(QChar::fromLatin1(m.Answer(n))));
    for (int slot = 0; slot < 6; ++slot)
        s.Add(QStringLiteral("bank list %1").arg(slot + 1),
              m.Idle() ? QStringLiteral("empty") : QStringLiteral("variant %1").arg(m.Variant()));
    for (int n = 1; n <= runmodel::kQuestions; ++n) {
        s.Add(QStringLiteral("visited mark %1").arg(n), m.Visited(n) ? QStringLiteral("Y") : QStringLiteral("N"));
        s.Add(QStringLiteral("cell %1's colour").arg(n),
              m.Visited(n) ? QStringLiteral("lime") : QStringLiteral("button face"));
    }
    s.Add(QStringLiteral("the current question"), QString::number(m.Current()));
    s.Add(QStringLiteral("CorrectCount"), QString::number(m.ResultShown() ? m.Correct() : 0));
    s.Add(QStringLiteral("Button4 enabled"), Flag(m.ResultEnabled()));
    s.Add(QStringLiteral("Button5 enabled"), Flag(m.ClearEnabled()));
    s.Add(QStringLiteral("GroupBox1 enabled"), Flag(m.GroupEnabled()));
    s.Add(QStringLiteral("Panel2 visible"), Flag(!m.Idle()));
    s.Add(QStringLiteral("Lab2 visible"), Flag(m.ResultShown()));
    s.Add(QStringLiteral("Lab3 visible"), Flag(m.ResultShown()));
    s.Add(QStringLiteral("Timer1 running"), Flag(m.TimerRunning()));
    s.Add(QStringLiteral("Timer1 enabled"), Flag(m.TimerRunning()));
    s.Add(QStringLiteral("the time limit"), QStringLiteral("%1 ms").arg(runmodel::kTimeLimitSeconds * 1000));
    for (int k = 1; k <= runmodel::kVariants; ++k) s.Add(QStringLiteral("Button%1 a Tab stop").arg(k), Flag(m.Idle()));
    for (int k = 1; k <= runmodel::kOptions; ++k)
        s.Add(QStringLiteral("option %1's caption").arg(k),
              m.Idle() ? QStringLiteral("hidden")
                       : Quoted(testdata::Variant(m.Variant())[size_t(m.Current() - 1)].Options[size_t(k - 1)].bytes));
    s.Add(QStringLiteral("the option checked"),
          m.Idle() ? QStringLiteral("hidden") : QString::number(m.CheckedOption()));
    s.Add(QStringLiteral("Lab2's caption"), m.ResultShown() ? Quoted(Cp1251(m.ScoreText())) : QStringLiteral("hidden"));
    s.Add(QStringLiteral("Lab3's caption"), m.ResultShown() ? Quoted(Cp1251(m.TimeText())) : QStringLiteral("hidden"));
    return s;
}

QString Soak::CheckState() const {
    if (!w_.Messages().isEmpty())
        return QStringLiteral("an error message was shown: ") + w_.Messages().join(QStringLiteral(" | "));
    if (!g_warnings.isEmpty()) return QStringLiteral("Qt warned: ") + g_warnings.join(QStringLiteral(" | "));
    if (QString difference = Snapshot::Difference(Observed(), Expected()); !difference.isEmpty()) return difference;
    // The focus rests only on what the candidate sees (a window in the background has none).
    if (const QWidget* focus = QApplication::focusWidget();
        focus && (!focus->isVisible() || !model_.Seen(Identify(focus))))
        return QStringLiteral("the focus is on %1, which the candidate cannot see").arg(focus->objectName());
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
    const Soak::Reached& r = soak.Channels();
    qInfo(
        "seed %llu: %d events in %lld ms; %d starts (%d refused), %d displays, %d picks, %d results "
        "(%d by the time limit, %d across midnight), %d clears; %d keys in the question box (%d pastes of "
        "nothing), %d context menus (%d actions taken), %d held keys (%d repeats), %d drags, %d accessibility "
        "requests (%d to unseen objects, %d text requests out of range), %d direct clicks on unseen controls",
        seed, soak.Events(), took.elapsed(), t.starts, t.refusedStarts, t.shows, t.picks, t.results, t.timeLimits,
        t.midnightResults, t.clears, r.boxKeys, r.emptyPastes, r.menus, r.menuActions, r.holds, r.repeats, r.drags,
        r.accessible, r.unseenAccessible, r.textRequests, r.unseenDirect);
    if (!broken.isEmpty()) QFAIL(qPrintable(broken));
}

int main(int argc, char* argv[]) {
    // The whole test screen needs a client area of at least 1006 x 700: give the offscreen platform a
    // screen of 1280 x 1024 instead of its default.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KOMPTEST_SOAK_SCREEN);
    vcl::TApplication application(argc, argv);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE}) {
        struct sigaction action = {};
        action.sa_handler = ReportCrash;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &g_previousCrashAction[signal]);
    }
    TestSoak tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_soak.moc"
