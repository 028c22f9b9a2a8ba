// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text that another program on the same display gives the question box, on a real X server under a real
// window manager: a paste (Ctrl+V, Shift+Insert, the context menu), a middle click and a drop, each from
// an owner giving a text that fills the box's room, one character more and 5 MB, and from an owner that
// never answers. Whatever the owner does, the window answers and repaints within a second, memory comes
// back within 5 MB, the box never holds more than its limit and nothing of the test changes. Run by
// x11-session.sh, which provides Xvfb and openbox.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "testdata/TestStore.h"

namespace {

// The question box's limit, as the issue of text bounds gives it.
constexpr int kLimit = 4096;
// A window that answers within this holds no candidate up.
constexpr qint64 kAnswerMs = 1000;
constexpr qint64 kMemorySlack = 5 * 1024 * 1024;
// 5 MB of UTF-8, two bytes a character.
constexpr qsizetype kFiveMegabytes = 5 * 1024 * 1024 / 2;

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

// The longest the event loop went without running a 10 ms timer, from now until the object goes.
class StallWatch {
public:
    StallWatch() {
        since_.start();
        QObject::connect(&ticker_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_.restart()); });
        ticker_.start(10);
    }
    qint64 Longest() {
        longest_ = std::max(longest_, since_.restart());
        return longest_;
    }

private:
    QTimer ticker_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// The peer that owns a selection (tests/x11/selection_peer.cpp); ready once it owns it or has dropped.
class Peer {
public:
    explicit Peer(const QStringList& arguments) {
        process_.start(QStringLiteral(KOMPTEST_SELECTION_PEER), arguments);
        // With the event loop running: a drop's source waits for the window's answer to its position.
        ready_ = process_.waitForStarted(5000) && QTest::qWaitFor([this] { return process_.canReadLine(); }, 5000) &&
                 process_.readLine().trimmed() == "ready";
    }
    ~Peer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool Ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

struct TestState {
    QStringList answers;
    int current = 0;
    bool timing = false, resultShown = false;
    bool operator==(const TestState&) const = default;
};

TestState StateOf(const TBForm1* form) {
    TestState state{{}, testdata::CurrentQuestion, form->Timer1->Enabled(), form->Lab2->isVisible()};
    for (int i = 0; i < testdata::GivenAnswers->Count(); ++i)
        state.answers << vcl::ToQString(testdata::GivenAnswers->Strings(i));
    return state;
}

// How text is given to the box: the selection it comes through, and what the candidate does.
using Channel = std::function<void(TestWindow&)>;

void PasteWithKeys(TestWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    TestWindow::Key(window->RichEdit1, key, modifiers);
}

void PasteFromMenu(TestWindow& window) {
    std::unique_ptr<QMenu> menu(window->RichEdit1->createStandardContextMenu());
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("edit-paste") && action->isEnabled()) action->trigger();
}

void MiddleClick(TestWindow& window) {
    QWidget* viewport = window->RichEdit1->viewport();
    // Past the end of the text, where the caret stands.
    const QRect caret = window->RichEdit1->cursorRect();
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, caret.center());
}

}  // namespace

Q_DECLARE_METATYPE(Channel)

class TestX11Input : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherProgramsText_data();
    void anotherProgramsText();
    void windowMenuKeys_data();
    void windowMenuKeys();
};

void TestX11Input::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X server (x11-session.sh)");
}

void TestX11Input::anotherProgramsText_data() {
    QTest::addColumn<QString>("selection");  // CLIPBOARD, PRIMARY or drop
    QTest::addColumn<Channel>("channel");
    QTest::addColumn<qsizetype>("length");  // of the owner's text past the room the box has; -1: never answers
    const struct {
        const char* name;
        const char* selection;
        Channel channel;
    } channels[] = {
        {"Ctrl+V", "CLIPBOARD", [](TestWindow& w) { PasteWithKeys(w, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", "CLIPBOARD", [](TestWindow& w) { PasteWithKeys(w, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"context menu", "CLIPBOARD", PasteFromMenu},
        {"middle click", "PRIMARY", MiddleClick},
        {"drop", "drop", [](TestWindow&) {}},
    };
    const struct {
        const char* name;
        qsizetype extra;
    } owners[] = {{"the room", 0}, {"one over", 1}, {"5 MB", kFiveMegabytes}, {"never answers", -1}};
    for (const auto& channel : channels)
        for (const auto& owner : owners)
            QTest::addRow("%s, %s", channel.name, owner.name)
                << QString::fromLatin1(channel.selection) << channel.channel << owner.extra;
}

void TestX11Input::anotherProgramsText() {
    QFETCH(QString, selection);
    QFETCH(Channel, channel);
    QFETCH(qsizetype, length);
    TestWindow window;
    window.Start(2);
    window.Show(3);
    window.Pick(2);
    TestWindow::Click(window->RichEdit1);
    window->RichEdit1->moveCursor(QTextCursor::End);
    // The channel once with nothing to give (this program's own empty clipboard and selection), so that what
    // its first use makes once (a context menu's style and texts) is not counted as the owner's.
    QGuiApplication::clipboard()->setText(QString(), QClipboard::Clipboard);
    QGuiApplication::clipboard()->setText(QString(), QClipboard::Selection);
    channel(window);
    const QString before = window->RichEdit1->toPlainText();
    const qsizetype room = kLimit - before.size();
    const TestState state = StateOf(window.Form());
    const QString owned = length < 0 ? QStringLiteral("silent") : QString::number(room + length);
    // Settled: the first paste of a run loads what any paste needs.
    QTest::qWait(200);
    const qint64 resident = ResidentBytes();

    StallWatch stalls;
    std::unique_ptr<Peer> peer;
    if (selection == QLatin1String("drop")) {
        const QPoint at = window->RichEdit1->mapToGlobal(window->RichEdit1->rect().center());
        peer = std::make_unique<Peer>(QStringList{QStringLiteral("drop"), QString::number(window->winId()),
                                                  QString::number(at.x()), QString::number(at.y()), owned});
    } else {
        peer = std::make_unique<Peer>(QStringList{selection, owned});
    }
    QVERIFY2(peer->Ready(), "the peer did not take the selection (a drop: the window did not answer its drag)");
    QElapsedTimer taken;
    taken.start();
    channel(window);
    const qint64 entered = taken.elapsed();
    // A drop arrives through the event loop; a text that comes shows within the second.
    const bool changed =
        QTest::qWaitFor([&] { return window->RichEdit1->toPlainText() != before; }, int(kAnswerMs) + 500);
    QCOMPARE(changed, length >= 0);
    taken.restart();
    window->repaint();
    const qint64 repainted = taken.elapsed();
    qInfo("entered in %lld ms, repainted in %lld ms, the event loop held at most %lld ms", entered, repainted,
          stalls.Longest());
    QCOMPARE_LT(stalls.Longest(), kAnswerMs);
    QCOMPARE_LT(entered, kAnswerMs);
    QCOMPARE_LT(repainted, kAnswerMs);

    const QString after = window->RichEdit1->toPlainText();
    QCOMPARE(after.size(), length < 0 ? before.size() : kLimit);
    QVERIFY(after.startsWith(before));
    QCOMPARE(StateOf(window.Form()), state);
    peer.reset();
    QTest::qWait(200);
    QCOMPARE_LE(ResidentBytes() - resident, kMemorySlack);
}

namespace {

bool Xdo(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool HasXInputFocus(const QWidget* window) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return xdotool.waitForFinished(10000) && xdotool.readAllStandardOutput().trimmed().toULongLong() == window->winId();
}

}  // namespace

// The window menu's keys from the real keyboard, each followed by Escape (a menu left by habit), on an answer
// not yet picked: under openbox its menu comes and goes; in a kiosk with no window manager the window has
// the keys, and they do nothing there either.
void TestX11Input::windowMenuKeys_data() {
    QTest::addColumn<QStringList>("keys");  // xdotool's arguments
    QTest::addRow("Alt+Space, Escape") << QStringList{"key", "alt+space", "Escape"};
    QTest::addRow("Alt+F3, Escape") << QStringList{"key", "alt+F3", "Escape"};
    QTest::addRow("Alt+Space held, Escape") << QStringList{"keydown", "alt",   "keydown", "space", "sleep", "1",
                                                           "keyup",   "space", "keyup",   "alt",   "key",   "Escape"};
    QTest::addRow("Alt let go before Space")
        << QStringList{"keydown", "alt", "keydown", "space", "keyup", "alt", "keyup", "space", "key", "Escape"};
}

void TestX11Input::windowMenuKeys() {
    QFETCH(QStringList, keys);
    TestWindow window;
    window.Start(1);
    window.Show(5);
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow() && HasXInputFocus(window.Form()), 10000);
    QCOMPARE(QApplication::focusWidget(), window->RadioButton1);
    const TestState state = StateOf(window.Form());
    QVERIFY(Xdo(keys));
    // The X server delivers keys in order: once the Page Down after them has shown the next question, they
    // have all been handled.
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Next")}));
    QTRY_COMPARE_WITH_TIMEOUT(testdata::CurrentQuestion, 6, 10000);
    TestState expected = state;
    expected.current = 6;
    QCOMPARE(StateOf(window.Form()), expected);
    QCOMPARE(vcl::ToQString(testdata::GivenAnswers->Strings(4)), QStringLiteral("9"));
}

KOMPTEST_MAIN(TestX11Input)
#include "tst_x11_input.moc"
