// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The screen kept on while a test runs: a stand-in for the desktop's screen saver service on the test's
// own session bus records what the window asks of it, from a variant's start to each way a test ends.

#include "support/Answers.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "support/TimerSeam.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The desktop's side: every Inhibit gets a cookie of its own; the log reads "Inhibit 1", "UnInhibit 1".
// With answerLater set, Inhibit is answered only by AnswerNow, as a busy desktop would.
class StandInScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList log;
    QStringList inhibitArguments;
    bool answerLater = false;
    QList<std::pair<QDBusMessage, uint>> unanswered;
    uint nextCookie = 1;

    void AnswerNow() {
        for (const auto& [call, cookie] : std::as_const(unanswered)) bus_->send(call.createReply(cookie));
        unanswered.clear();
    }

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason) {
        const uint cookie = nextCookie++;
        log << QStringLiteral("Inhibit %1").arg(cookie);
        inhibitArguments << application << reason;
        if (answerLater) {
            setDelayedReply(true);
            bus_ = connection();
            unanswered << std::pair{message(), cookie};
        }
        return cookie;
    }
    void UnInhibit(uint cookie) { log << QStringLiteral("UnInhibit %1").arg(cookie); }
    // A call the test makes after the window's own on the same connection: once it is logged, every
    // message the window sent before it has arrived.
    void Mark() { log << QStringLiteral("mark"); }

private:
    std::optional<QDBusConnection> bus_;
};

// The three services a desktop may offer (the screen saver, the session manager, the power manager), on a
// connection of their own. Each answers Inhibit after the delay set for it (none: never) with a cookie of
// its own; the log reads "SessionManager Inhibit 1", "SessionManager Uninhibit 1" (each service's own
// name of the call).
struct DesktopService {
    QString name;  // the log's name for it
    QString service;
    QString path;
    QString interface;
    QString uninhibit;  // its name of the call that gives a cookie back
};
const QList<DesktopService> kDesktopServices = {
    {"ScreenSaver", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "UnInhibit"},
    {"SessionManager", "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
     "Uninhibit"},
    {"PowerManagement", "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
     "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"},
};
constexpr int kNever = -1;

class StandInDesktop : public QDBusVirtualObject {
public:
    explicit StandInDesktop(QList<int> delays) : delays_(std::move(delays)) {
        bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in desktop services"));
        for (const DesktopService& offered : kDesktopServices) {
            if (!bus_.registerVirtualObject(offered.path, this) || !bus_.registerService(offered.service))
                qFatal("the stand-in desktop cannot offer %s", qPrintable(offered.service));
        }
    }
    ~StandInDesktop() override {
        for (const DesktopService& offered : kDesktopServices) {
            bus_.unregisterService(offered.service);
            bus_.unregisterObject(offered.path);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in desktop services"));
    }
    StandInDesktop(const StandInDesktop&) = delete;
    StandInDesktop& operator=(const StandInDesktop&) = delete;

    QStringList log;
    // Each Inhibit's arguments, by service name.
    QMultiMap<QString, QVariantList> arguments;

    // What the log holds once everything the window sent up to now has arrived (a call of the test's
    // own on the window's connection, after the window's: see Settled above).
    QStringList Settled() {
        for (int round = 0; round < 2; ++round) {
            QDBusPendingCallWatcher mark(QDBusConnection::sessionBus().asyncCall(
                QDBusMessage::createMethodCall(kDesktopServices[0].service, kDesktopServices[0].path,
                                               kDesktopServices[0].interface, QStringLiteral("Mark"))));
            QSignalSpy answered(&mark, &QDBusPendingCallWatcher::finished);
            [&] { QTRY_COMPARE(answered.count(), 1); }();
        }
        return log;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const auto offered = std::find_if(kDesktopServices.begin(), kDesktopServices.end(),
                                          [&](const DesktopService& s) { return s.path == message.path(); });
        if (offered == kDesktopServices.end() || message.type() != QDBusMessage::MethodCallMessage) return false;
        const auto index = offered - kDesktopServices.begin();
        if (message.member() == QLatin1String("Mark")) {
            bus_.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Inhibit")) {
            const uint cookie = ++cookies_[index];
            log << QStringLiteral("%1 Inhibit %2").arg(offered->name).arg(cookie);
            arguments.insert(offered->name, message.arguments());
            const int delay = delays_.value(index, 0);
            if (delay != kNever) {
                QTimer::singleShot(delay, &bus_guard_,
                                   [this, reply = message.createReply(cookie)] { bus_.send(reply); });
            }
            return true;
        }
        log << QStringLiteral("%1 %2 %3")
                   .arg(offered->name, message.member())
                   .arg(message.arguments().value(0).toUInt());
        bus_.send(message.createReply());
        return true;
    }

private:
    QList<int> delays_;
    std::array<uint, 3> cookies_{};
    QDBusConnection bus_{QString()};
    QObject bus_guard_;  // ends the delayed answers not yet given when the stand-in goes
};

}  // namespace

class TestScreenKeeper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void heldFromStartToEnd_data();
    void heldFromStartToEnd();
    void slowDesktopNeitherBlocksNorKeepsTheLock_data();
    void slowDesktopNeitherBlocksNorKeepsTheLock();
    void noServiceCostsNothing();
    void everyDesktopServiceHeldAndReleased_data();
    void everyDesktopServiceHeldAndReleased();
    void replyTimings_data();
    void replyTimings();
    void answersAfterQtsDefaultTimeOutKept();
    void silentDesktopAskedBoundedly();

private:
    // What the stand-in logged up to now, once everything the window sent has arrived.
    QStringList Settled();
    void Offer();
    void Withdraw();

    QDBusConnection desktop_{QString()};
    std::unique_ptr<StandInScreenSaver> service_;
};

// The steps of a test run a row takes, each followed by the log expected after it.
enum class Step { Start1, Start2, AnswerAll, ResultByButton, ResultByTimeLimit, Clear, Close, Wait };
using Steps = QList<std::pair<Step, QStringList>>;
Q_DECLARE_METATYPE(Steps)

// Takes one step of a test run as the candidate (or the time limit) does.
void Do(Step step, std::unique_ptr<TestWindow>& w, FixedClock& clock) {
    switch (step) {
    case Step::Start1: w->Start(1); break;
    case Step::Start2: w->Start(2); break;
    case Step::AnswerAll: w->AnswerAll(AnswersScoring(1, 20)); break;
    case Step::ResultByButton: TestWindow::Click((*w)->Button4); break;
    case Step::ResultByTimeLimit:
        clock.Advance(30 * 60);
        FireTimer((*w)->Timer1);
        break;
    case Step::Clear:
        QVERIFY((*w)->Button5->isEnabled());
        TestWindow::Click((*w)->Button5);
        break;
    case Step::Close:
        QVERIFY((*w)->close());
        w.reset();
        break;
    case Step::Wait: break;
    }
}

void TestScreenKeeper::initTestCase() {
    if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus (run under dbus-run-session)");
    // The desktop is another client of the bus, as in a real session.
    desktop_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in desktop"));
    QVERIFY(desktop_.isConnected());
}

void TestScreenKeeper::init() { Offer(); }

void TestScreenKeeper::cleanup() { Withdraw(); }

void TestScreenKeeper::Offer() {
    service_ = std::make_unique<StandInScreenSaver>();
    QVERIFY(desktop_.registerObject(kPath, service_.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(desktop_.registerService(kService));
}

void TestScreenKeeper::Withdraw() {
    desktop_.unregisterService(kService);
    desktop_.unregisterObject(kPath);
    service_.reset();
}

QStringList TestScreenKeeper::Settled() {
    // Two round trips from the window's own connection: after the first, every answer the stand-in gave
    // before it has reached the window (and what the window sent in return is on its way); after the
    // second, that has arrived too.
    for (int round = 0; round < 2; ++round) {
        QDBusPendingCallWatcher mark(QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Mark"))));
        QSignalSpy answered(&mark, &QDBusPendingCallWatcher::finished);
        [&] { QTRY_COMPARE(answered.count(), 1); }();
    }
    QStringList log = service_->log;
    log.removeAll(QStringLiteral("mark"));
    return log;
}

void TestScreenKeeper::heldFromStartToEnd_data() {
    QTest::addColumn<Steps>("steps");
    const QStringList held{"Inhibit 1"};
    const QStringList released{"Inhibit 1", "UnInhibit 1"};
    QTest::addRow("result by Результат") << Steps{
        {Step::Start1, held}, {Step::AnswerAll, held}, {Step::ResultByButton, released}};
    QTest::addRow("result by the time limit") << Steps{{Step::Start1, held}, {Step::ResultByTimeLimit, released}};
    QTest::addRow("Очистить before the result")
        << Steps{{Step::Start1, held}, {Step::AnswerAll, held}, {Step::Clear, released}};
    QTest::addRow("Очистить after the result") << Steps{
        {Step::Start1, held}, {Step::AnswerAll, held}, {Step::ResultByButton, released}, {Step::Clear, released}};
    QTest::addRow("the close during a test") << Steps{{Step::Start1, held}, {Step::Close, released}};
    QTest::addRow("the close after the result")
        << Steps{{Step::Start1, held}, {Step::ResultByTimeLimit, released}, {Step::Close, released}};
    QTest::addRow("the next candidate") << Steps{
        {Step::Start1, held},
        {Step::ResultByTimeLimit, released},
        {Step::Clear, released},
        {Step::Start2, {"Inhibit 1", "UnInhibit 1", "Inhibit 2"}},
        {Step::AnswerAll, {"Inhibit 1", "UnInhibit 1", "Inhibit 2"}},
        {Step::ResultByButton, {"Inhibit 1", "UnInhibit 1", "Inhibit 2", "UnInhibit 2"}}};
    QTest::addRow("the close at the choice of variant") << Steps{{Step::Close, {}}};
}

// The desktop is asked to keep the screen on at a variant's start and released, with the cookie it gave,
// exactly once at whatever ends the test: the result (by button or by the time limit), "Очистить" or the
// close. Nothing is held at the choice of variant.
void TestScreenKeeper::heldFromStartToEnd() {
    QFETCH(Steps, steps);
    FixedClock clock(9, 0, 0);
    auto w = std::make_unique<TestWindow>();
    QCOMPARE(Settled(), QStringList());
    for (const auto& [step, expected] : steps) {
        Do(step, w, clock);
        if (QTest::currentTestFailed()) return;
        // The Inhibit's answer comes back while the window goes on; a release needs it to have come.
        QCOMPARE(Settled(), expected);
    }
    for (qsizetype i = 0; i < service_->inhibitArguments.size(); ++i)
        QVERIFY2(!service_->inhibitArguments[i].isEmpty(), "Inhibit names the program and the reason");
}

void TestScreenKeeper::slowDesktopNeitherBlocksNorKeepsTheLock_data() {
    QTest::addColumn<Step>("end");
    QTest::addRow("result by the time limit") << Step::ResultByTimeLimit;
    QTest::addRow("the close") << Step::Close;
}

// A desktop that answers late holds up nothing: the test is on the screen before the answer, and a test
// that ended meanwhile releases the cookie as soon as it comes, so the desktop does not stay inhibited.
void TestScreenKeeper::slowDesktopNeitherBlocksNorKeepsTheLock() {
    QFETCH(Step, end);
    FixedClock clock(9, 0, 0);
    service_->answerLater = true;
    auto w = std::make_unique<TestWindow>();
    QElapsedTimer started;
    started.start();
    w->Start(1);
    QVERIFY((*w)->Panel2->isVisible());
    // A blocking call would have waited here for the answer the stand-in has not given.
    QCOMPARE(Settled(), QStringList{"Inhibit 1"});
    QCOMPARE(service_->unanswered.size(), 1);
    QVERIFY2(started.elapsed() < 5000, "the start waited for the desktop");
    if (end == Step::Close) {
        QVERIFY((*w)->close());
        w.reset();
    } else {
        clock.Advance(30 * 60);
        FireTimer((*w)->Timer1);
        QVERIFY((*w)->Lab2->isVisible());
    }
    QCOMPARE(Settled(), QStringList{"Inhibit 1"});
    service_->AnswerNow();
    QTRY_COMPARE(service_->log.filter(QStringLiteral("Inhibit")), (QStringList{"Inhibit 1", "UnInhibit 1"}));
}

// With no service on the bus (a desktop that offers none), a whole test runs as before and nothing is
// left asking: once the service appears later, it hears nothing from a test that has ended.
void TestScreenKeeper::noServiceCostsNothing() {
    Withdraw();
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    FixedClock clock(9, 0, 0);
    {
        TestWindow w;
        w.Start(1);
        w.AnswerAll(AnswersScoring(1, 24));
        TestWindow::Click(w->Button4);
        QCOMPARE(w->Lab2->text(), QStringLiteral("Результат 24 баллов.     Ваша оценка  5  . "));
        QVERIFY(w.Messages().isEmpty());
        TestWindow::Click(w->Button5);
        Offer();
        QCOMPARE(Settled(), QStringList());
        // A new test with the service now there is held as usual.
        w.Start(2);
        QCOMPARE(Settled(), QStringList{"Inhibit 1"});
    }
    QCOMPARE(Settled(), (QStringList{"Inhibit 1", "UnInhibit 1"}));
}

namespace {

// The keeper's time-out for the desktop's answers, shortened for a case and restored after it.
class AnswerTimeout {
public:
    explicit AnswerTimeout(std::chrono::milliseconds timeout)
        : was_(platform::ScreenKeeper::SetAnswerTimeout(timeout)) {}
    ~AnswerTimeout() { platform::ScreenKeeper::SetAnswerTimeout(was_); }
    AnswerTimeout(const AnswerTimeout&) = delete;
    AnswerTimeout& operator=(const AnswerTimeout&) = delete;

private:
    std::chrono::milliseconds was_;
};

// What a service must have been asked and told: each Inhibit once, each cookie given back once, by the
// service's own name of the call.
QStringList HeldAndReleased(const QList<int>& delays) {
    QStringList log;
    for (qsizetype i = 0; i < kDesktopServices.size(); ++i) {
        log << kDesktopServices[i].name + " Inhibit 1";
        if (delays[i] != kNever) log << kDesktopServices[i].name + " " + kDesktopServices[i].uninhibit + " 1";
    }
    log.sort();
    return log;
}

QStringList Sorted(QStringList log) {
    log.sort();
    return log;
}

}  // namespace

void TestScreenKeeper::everyDesktopServiceHeldAndReleased_data() {
    QTest::addColumn<QList<int>>("delays");  // each service's answer, in ms after the start (kNever: none)
    QTest::addColumn<int>("waitBeforeEnd");
    QTest::addColumn<Step>("end");
    QTest::addRow("on time, the result") << QList<int>{0, 0, 0} << 300 << Step::ResultByButton;
    QTest::addRow("on time, the time limit") << QList<int>{0, 0, 0} << 300 << Step::ResultByTimeLimit;
    QTest::addRow("on time, Очистить") << QList<int>{0, 0, 0} << 300 << Step::Clear;
    QTest::addRow("on time, the close") << QList<int>{0, 0, 0} << 300 << Step::Close;
    QTest::addRow("each after the result, in reverse order") << QList<int>{900, 600, 300} << 0 << Step::ResultByButton;
    QTest::addRow("one before Очистить, two after it") << QList<int>{0, 700, 400} << 150 << Step::Clear;
    QTest::addRow("after the close, out of order") << QList<int>{400, 0, 700} << 150 << Step::Close;
    QTest::addRow("one never answers") << QList<int>{0, kNever, 300} << 0 << Step::ResultByButton;
}

// Every service a desktop may offer is asked at a variant's start (the session manager for the idle flag)
// and given its own cookie back once, whenever its answer comes: before the end of the test, or after it
// (the result, "Очистить" or the close), in any order among the services.
void TestScreenKeeper::everyDesktopServiceHeldAndReleased() {
    QFETCH(QList<int>, delays);
    QFETCH(int, waitBeforeEnd);
    QFETCH(Step, end);
    Withdraw();
    StandInDesktop desktop(delays);
    FixedClock clock(9, 0, 0);
    auto w = std::make_unique<TestWindow>();
    QCOMPARE(desktop.Settled(), QStringList());
    Do(Step::Start1, w, clock);
    Do(Step::AnswerAll, w, clock);
    QTest::qWait(waitBeforeEnd);
    // Held: nothing given back while the test runs.
    QCOMPARE(desktop.Settled().filter(QStringLiteral(" Inhibit ")).size(), desktop.Settled().size());
    if (end == Step::Clear) Do(Step::ResultByButton, w, clock);
    Do(end, w, clock);
    QTest::qWait(*std::max_element(delays.begin(), delays.end()) + 200);
    QCOMPARE(Sorted(desktop.Settled()), HeldAndReleased(delays));
    // What each was asked: the program and the reason, and for the session manager no window and the idle flag.
    for (const DesktopService& offered : kDesktopServices) {
        const QVariantList asked = desktop.arguments.value(offered.name);
        if (offered.name == QLatin1String("SessionManager")) {
            QCOMPARE(asked.size(), 4);
            QVERIFY(!asked[0].toString().isEmpty() && !asked[2].toString().isEmpty());
            QCOMPARE(asked[1], QVariant(0u));
            QCOMPARE(asked[3], QVariant(8u));
        } else {
            QCOMPARE(asked.size(), 2);
            QVERIFY(!asked[0].toString().isEmpty() && !asked[1].toString().isEmpty());
        }
    }
}

namespace {
// A step of a timing row, then the log of the service under test expected after it ("I1": Inhibit with
// cookie 1 asked, "U1": cookie 1 given back).
struct TimedStep {
    Step step;
    int waitMs;
    QStringList expected;
};
using TimedSteps = QList<TimedStep>;
}  // namespace
Q_DECLARE_METATYPE(TimedSteps)

void TestScreenKeeper::replyTimings_data() {
    // On the tests' clock the keeper listens 1,000 ms for an answer; an answer at 300 ms after the start
    // comes while the test runs (as one 10 or 30 s late does on the real five minutes), one at 500 ms after
    // the result has been shown.
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("delay");
    QTest::addColumn<TimedSteps>("steps");
    const QStringList i1{"I1"}, i1u1{"I1", "U1"}, i1i2{"I1", "I2"};
    for (int service = 0; service < kDesktopServices.size(); ++service) {
        const QByteArray utf8 = kDesktopServices[service].name.toUtf8();
        const char* name = utf8.constData();
        QTest::addRow("%s on time", name)
            << service << 0
            << TimedSteps{{Step::Start1, 200, i1}, {Step::AnswerAll, 0, i1}, {Step::ResultByButton, 0, i1u1}};
        QTest::addRow("%s late, while the test runs", name) << service << 300
                                                            << TimedSteps{{Step::Start1, 0, i1},
                                                                          {Step::Wait, 500, i1},
                                                                          {Step::AnswerAll, 0, i1},
                                                                          {Step::ResultByButton, 0, i1u1}};
        QTest::addRow("%s late, after the result", name) << service << 500
                                                         << TimedSteps{{Step::Start1, 0, i1},
                                                                       {Step::AnswerAll, 0, i1},
                                                                       {Step::ResultByButton, 0, i1},
                                                                       {Step::Wait, 700, i1u1}};
        QTest::addRow("%s never", name) << service << kNever
                                        << TimedSteps{{Step::Start1, 0, i1},         {Step::AnswerAll, 0, i1},
                                                      {Step::ResultByButton, 0, i1}, {Step::Wait, 1300, i1},
                                                      {Step::Clear, 0, i1},          {Step::Start2, 0, i1i2},
                                                      {Step::AnswerAll, 0, i1i2},    {Step::ResultByButton, 0, i1i2}};
        QTest::addRow("%s late, after Очистить and the next start", name)
            << service << 500
            << TimedSteps{{Step::Start1, 0, i1},
                          {Step::AnswerAll, 0, i1},
                          {Step::Clear, 0, i1},
                          {Step::Start2, 0, i1i2},
                          {Step::Wait, 700, {"I1", "I2", "U1"}},
                          {Step::AnswerAll, 0, {"I1", "I2", "U1"}},
                          {Step::ResultByButton, 0, {"I1", "I2", "U1", "U2"}}};
    }
}

// Each call the keeper waits for an answer to, answered on time, late while the test runs, late after
// it, never, and after "Очистить" and the next start: a cookie that comes while its test runs is held
// until the test ends, one that comes after is given back at once (not taken by the next test), and a
// service that never answers is given up at the time-out and asked again by the next test.
void TestScreenKeeper::replyTimings() {
    QFETCH(int, service);
    QFETCH(int, delay);
    QFETCH(TimedSteps, steps);
    using namespace std::chrono_literals;
    AnswerTimeout timeout(1000ms);
    Withdraw();
    QList<int> delays{0, 0, 0};
    delays[service] = delay;
    StandInDesktop desktop(delays);
    const DesktopService& offered = kDesktopServices[service];
    FixedClock clock(9, 0, 0);
    auto w = std::make_unique<TestWindow>();
    for (const auto& [step, waitMs, expected] : steps) {
        Do(step, w, clock);
        if (QTest::currentTestFailed()) return;
        QTest::qWait(waitMs);
        QStringList seen;
        for (const QString& line : desktop.Settled().filter(QRegularExpression("^" + offered.name + " "))) {
            const QStringList parts = line.split(' ');
            seen << (parts[1] == QLatin1String("Inhibit") ? "I" : parts[1] == offered.uninhibit ? "U" : "?") + parts[2];
        }
        QCOMPARE(seen, expected);
    }
}

// Answers later than Qt's own time-out for a call (25 s) are kept on the real clock: a desktop that
// stalled 10 or 30 s into a test has its cookies held and given back at the result.
void TestScreenKeeper::answersAfterQtsDefaultTimeOutKept() {
    Withdraw();
    const QList<int> delays{10'000, 30'000, 30'000};
    StandInDesktop desktop(delays);
    FixedClock clock(9, 0, 0);
    auto w = std::make_unique<TestWindow>();
    Do(Step::Start1, w, clock);
    Do(Step::AnswerAll, w, clock);
    QTest::qWait(30'500);
    QCOMPARE(desktop.Settled().filter(QStringLiteral("Inhibit 1")).size(), 3);
    QCOMPARE(desktop.Settled().size(), 3);
    Do(Step::ResultByButton, w, clock);
    QCOMPARE(Sorted(desktop.Settled()), HeldAndReleased(delays));
}

// A desktop that never answers is not asked by every test started meanwhile: the calls waiting for it
// are bounded, however many candidates go through.
void TestScreenKeeper::silentDesktopAskedBoundedly() {
    using namespace std::chrono_literals;
    AnswerTimeout timeout(60s);
    Withdraw();
    StandInDesktop desktop({kNever, kNever, kNever});
    FixedClock clock(9, 0, 0);
    auto w = std::make_unique<TestWindow>();
    constexpr int kCandidates = 12;
    for (int candidate = 0; candidate < kCandidates; ++candidate) {
        Do(Step::Start1, w, clock);
        Do(Step::AnswerAll, w, clock);
        Do(Step::Clear, w, clock);
        if (QTest::currentTestFailed()) return;
    }
    const QStringList log = desktop.Settled();
    for (const DesktopService& offered : kDesktopServices) {
        const auto asked = log.filter(QRegularExpression("^" + offered.name + " Inhibit")).size();
        QVERIFY2(asked >= 1 && asked <= kCandidates / 2,
                 qPrintable(offered.name + QString(" asked %1 times").arg(asked)));
    }
}

KOMPTEST_MAIN(TestScreenKeeper)
#include "tst_screenkeeper.moc"
