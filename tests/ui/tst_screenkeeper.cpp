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
#include <QElapsedTimer>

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

private:
    // What the stand-in logged up to now, once everything the window sent has arrived.
    QStringList Settled();
    void Offer();
    void Withdraw();

    QDBusConnection desktop_{QString()};
    std::unique_ptr<StandInScreenSaver> service_;
};

// The steps of a test run a row takes, each followed by the log expected after it.
enum class Step { Start1, Start2, AnswerAll, ResultByButton, ResultByTimeLimit, Clear, Close };
using Steps = QList<std::pair<Step, QStringList>>;
Q_DECLARE_METATYPE(Steps)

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
        }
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

KOMPTEST_MAIN(TestScreenKeeper)
#include "tst_screenkeeper.moc"
