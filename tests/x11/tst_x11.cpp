// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window on a real X server under a real window manager, driven by real input: xdotool moves
// the pointer, clicks and types as a candidate does, and the test watches the program's own widgets until
// each effect shows (never a fixed sleep). Run by x11-session.sh, which provides Xvfb and openbox.

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QStringEncoder>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/Contrast.h"
#include "support/Answers.h"
#include "support/RunModel.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "support/TimerSeam.h"
#include "testdata/Bank.h"

using runmodel::Key;
using runmodel::Part;
using runmodel::RunModel;
using runmodel::Spot;

namespace {

constexpr int kWait = 10000;

// Runs an X tool to its end; its output, or an empty optional when it failed.
std::optional<QByteArray> Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // xprop prints UTF-8 text as it is
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(kWait) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

bool Xdo(const QStringList& arguments) { return Tool(QStringLiteral("xdotool"), arguments).has_value(); }

// Moves the real pointer to a point of a widget and clicks the left button there.
bool ClickAt(const QWidget* widget, QPoint local) {
    const QPoint at = widget->mapToGlobal(local);
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

// Types one key (xdotool's key names) into whatever window has the keyboard.
bool Type(const QString& key) { return Xdo({QStringLiteral("key"), key}); }

// Whether the X server sends the keyboard to window now: Qt can take a window as active a moment before
// the window manager has handed the X input focus over, and a key pressed in that moment goes elsewhere.
bool HasXInputFocus(const QWidget* window) {
    const std::optional<QByteArray> focus = Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return focus && focus->trimmed().toULongLong() == window->winId();
}

// A window property as xprop prints it, without the name in front.
QString Property(WId window, const char* name) {
    const auto out = Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                    QStringLiteral("-notype"), QString::fromLatin1(name)});
    if (!out) return {};
    const QString line = QString::fromUtf8(*out).trimmed();
    const qsizetype equals = line.indexOf(QStringLiteral(" = "));
    return equals < 0 ? QString() : line.mid(equals + 3);
}

QString Answer(int question) { return QString::fromLatin1(Bytes(testdata::GivenAnswers->Strings(question - 1))); }

QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("nothing");
}

QString ArtifactPath(const QString& name) {
    QString dir = qEnvironmentVariable("KOMPTEST_ARTIFACTS");
    if (dir.isEmpty()) dir = QDir::currentPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

// Takes a screenshot of the whole screen, as the X server shows it.
QImage Screenshot(const QString& path) {
    if (!Tool(QStringLiteral("scrot"), {QStringLiteral("--overwrite"), path})) return {};
    return QImage(path);
}

// Pixels of the labels' text colour (clMaroon, red 128) in an area of a screenshot.
int MaroonPixels(const QImage& shot, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() >= 100 && c.green() < 90 && c.blue() < 90) ++count;
        }
    return count;
}

}  // namespace

class TestX11 : public QObject {
    Q_OBJECT

private slots:
    void startsMaximizedWithItsCaption();
    void normalBoundsAreTheFramesBounds();
    void mouseCandidateTakesAWholeTest();
    void keyboardCandidateTakesAWholeTest();
    void pasteOfNothingInTheQuestionBox();
    void heldReturnOnClearPressesOnce();
    void heldPageKeyUnderLoadPagesOnce_data();
    void heldPageKeyUnderLoadPagesOnce();
    void habitualKeysAfterTheResultKeepIt();
};

void TestX11::startsMaximizedWithItsCaption() {
    TestWindow w;
    QVERIFY(w->isActiveWindow());
    const WId id = w->winId();
    // The window manager sets the state once it has mapped the window.
    QTRY_VERIFY_WITH_TIMEOUT(Property(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")),
                             kWait);
    QVERIFY(Property(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")));
    QCOMPARE(Property(id, "_NET_WM_NAME"), QStringLiteral("\"Компьютерное тестирование\""));

    // Motif hints: flags, functions, decorations, ... The window asks for no maximize function (openbox
    // may still draw a maximize button: that is its own choice), but for minimize and close.
    const QStringList hints = Property(id, "_MOTIF_WM_HINTS").split(QStringLiteral(", "));
    QVERIFY2(hints.size() >= 2, qPrintable(hints.join(u' ')));
    bool ok = false;
    const uint flags = hints[0].toUInt(&ok, 16);
    QVERIFY(ok && (flags & 0x1));  // the functions field is set
    uint functions = hints[1].toUInt(&ok, 16);
    QVERIFY(ok);
    enum : uint { All = 0x1, Resize = 0x2, Move = 0x4, Minimize = 0x8, Maximize = 0x10, Close = 0x20 };
    if (functions & All) functions = ~functions;  // "all but the ones listed"
    QVERIFY2(!(functions & Maximize), qPrintable(hints[1]));
    QVERIFY2((functions & Minimize) && (functions & Close), qPrintable(hints[1]));

    // Maximized on this 1280 x 1024 screen, the whole test screen fits in the client area.
    QVERIFY2(w->width() >= 1006 && w->height() >= 700,
             qPrintable(QStringLiteral("%1 x %2").arg(w->width()).arg(w->height())));
}

void TestX11::normalBoundsAreTheFramesBounds() {
    TestWindow w(TestWindow::Showing::WithoutWaiting, vcl::wsNormal);
    const WId id = w->winId();
    // The frame as the window manager announces it (left, right, top, bottom) and the client window's place
    // on the screen as the X server has it.
    const auto extents = [&] {
        const QStringList parts = Property(id, "_NET_FRAME_EXTENTS").split(QStringLiteral(", "));
        return parts.size() == 4 ? QMargins(parts[0].toInt(), parts[2].toInt(), parts[1].toInt(), parts[3].toInt())
                                 : QMargins();
    };
    const auto client = [&] {
        const auto out = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
        QRect place;
        for (const QString& line : QString::fromUtf8(out.value_or(QByteArray())).split(u'\n')) {
            const QString value = line.section(u':', 1).trimmed();
            if (line.contains(QStringLiteral("Absolute upper-left X"))) place.moveLeft(value.toInt());
            if (line.contains(QStringLiteral("Absolute upper-left Y"))) place.moveTop(value.toInt());
            if (line.trimmed().startsWith(QStringLiteral("Width"))) place.setWidth(value.toInt());
            if (line.trimmed().startsWith(QStringLiteral("Height"))) place.setHeight(value.toInt());
        }
        return place;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!extents().isNull(), kWait);
    const QMargins frame = extents();
    const QRect outer(192, 119, 747, 829);
    QTRY_COMPARE_WITH_TIMEOUT(client(), outer - frame, kWait);
    QCOMPARE(w->frameGeometry(), outer);
    // Panel1 is stretched at the first activation, which the window manager may grant after the move.
    // No narrower than the test screen's area (1016 wide), over which the window scrolls.
    QTRY_COMPARE_WITH_TIMEOUT(w->Panel1->size(), (outer - frame).size().expandedTo(QSize(1016, 708)), kWait);
}

void TestX11::mouseCandidateTakesAWholeTest() {
    TestWindow w;
    FixedClock clock(10, 0, 0);
    std::int64_t now = 10 * 3600;
    RunModel model;
    constexpr int variant = 2;

    QVERIFY(ClickAt(w->Button2, QPoint(12, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(w->Panel2->Visible(), kWait);
    model.Click({Part::VariantButton, variant}, now);

    // Every question in turn; the options are chosen with a click on the far end of their line, away
    // from the text: the key for the first 18, a wrong one for the rest.
    for (int n = 1; n <= runmodel::kQuestions; ++n) {
        if (n > 1) {
            QVERIFY(ClickAt(w->P(n), QPoint(5 + n, 35 - n)));
            QTRY_COMPARE_WITH_TIMEOUT(testdata::CurrentQuestion, n, kWait);
            model.Click({Part::Cell, n}, now);
        }
        const int k = AnswersScoring(variant, 18)[static_cast<size_t>(n - 1)];
        const vcl::TRadioButton* option = w->RadioButton(k);
        QVERIFY(ClickAt(option, QPoint(option->width() - 12, option->height() - 6)));
        QTRY_COMPARE_WITH_TIMEOUT(Answer(n), QString::number(k), kWait);
        model.Click({Part::Option, k}, now);
    }
    QVERIFY(w->Button4->Enabled() && model.ResultEnabled());

    clock.Set(10, 12, 34);
    now += 12 * 60 + 34;
    QVERIFY(ClickAt(w->Button4, QPoint(50, 15)));
    QTRY_VERIFY_WITH_TIMEOUT(w->Lab2->Visible() && w->Lab3->Visible(), kWait);
    model.Click({Part::ResultButton, 0}, now);
    QCOMPARE(model.Correct(), 18);
    QCOMPARE(w->Lab2->text(), model.ScoreText());
    QCOMPARE(Bytes(w->Lab2->Caption()), Cp1251(model.ScoreText()));
    QCOMPARE(Bytes(w->Lab3->Caption()), Cp1251(model.TimeText()));
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:12:34 "));

    // The screen as the X server shows it, kept as an artifact: once painted, every cell is green (lime,
    // darkened as far as it must be to stand out 3:1 from the plain face of the strip) and both result
    // lines show in their maroon text.
    const QString path = ArtifactPath(QStringLiteral("test-screen.png"));
    const QColor plain = w->Panel3->Face();
    auto shown = [&](const QColor& cell) {
        return cell.hsvHue() == 120 && cell.red() == 0 && cell.blue() == 0 &&
               platform::ContrastRatio(cell, plain) >= 3.0;
    };
    auto painted = [&] {
        const QImage shot = Screenshot(path);
        if (shot.isNull()) return false;
        for (int n = 1; n <= runmodel::kQuestions; ++n)
            if (!shown(shot.pixelColor(w->P(n)->mapToGlobal(QPoint(4, 4))))) return false;
        for (const vcl::TLabel* label : {w->Lab2, w->Lab3})
            if (MaroonPixels(shot, QRect(label->mapToGlobal(QPoint(0, 0)), label->size())) < 20) return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(painted(), kWait);
    qInfo("screenshot: %s", qPrintable(path));
}

void TestX11::keyboardCandidateTakesAWholeTest() {
    TestWindow w;
    FixedClock clock(9, 0, 0);
    std::int64_t now = 9 * 3600;
    RunModel model;
    constexpr int variant = 3;
    auto inAnswerGroup = [&] { return w->GroupBox1->isAncestorOf(QApplication::focusWidget()); };

    // The focus starts on the first variant button; Tab twice reaches the third.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(w->Button1), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(HasXInputFocus(w.Form()), kWait);
    QVERIFY(Type(QStringLiteral("Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(w->Button2), kWait);
    QVERIFY(Type(QStringLiteral("Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(w->Button3), kWait);
    QVERIFY(Type(QStringLiteral("space")));
    QTRY_VERIFY_WITH_TIMEOUT(w->Panel2->Visible(), kWait);
    model.Press({Part::VariantButton, variant}, Key::Space, now);

    for (int n = 1; n <= runmodel::kQuestions; ++n) {
        QTRY_VERIFY2_WITH_TIMEOUT(
            inAnswerGroup(), qPrintable(QStringLiteral("question %1: focus on %2").arg(n).arg(FocusName())), kWait);
        // Space picks the focused first option; Down carries the check on to the one wanted: the key for
        // two questions in three.
        const int k = n % 3 ? KeyOf(variant, n) : KeyOf(variant, n) % 4 + 1;
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->RadioButton1));
        QVERIFY(Type(QStringLiteral("space")));
        QTRY_COMPARE_WITH_TIMEOUT(Answer(n), QStringLiteral("1"), kWait);
        model.Press({Part::Option, 1}, Key::Space, now);
        for (int j = 1; j < k; ++j) {
            QVERIFY(Type(QStringLiteral("Down")));
            QTRY_COMPARE_WITH_TIMEOUT(Answer(n), QString::number(j + 1), kWait);
            model.Press({Part::Option, j}, Key::Down, now);
        }
        if (n == runmodel::kQuestions) break;
        // Tab reaches the strip with the mark on the current cell; Right and Space show the next question.
        QVERIFY(Type(QStringLiteral("Tab")));
        QTRY_COMPARE_WITH_TIMEOUT(FocusName(), w->P(n)->objectName(), kWait);
        QVERIFY(Type(QStringLiteral("Right")));
        QTRY_COMPARE_WITH_TIMEOUT(FocusName(), w->P(n + 1)->objectName(), kWait);
        QVERIFY(Type(QStringLiteral("space")));
        QTRY_COMPARE_WITH_TIMEOUT(testdata::CurrentQuestion, n + 1, kWait);
        model.Press({Part::Cell, n + 1}, Key::Space, now);
    }
    QVERIFY(model.ResultEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w->Button4->Enabled(), kWait);

    // Tab on to the result button, then Space.
    for (int tabs = 0; tabs < 12 && QApplication::focusWidget() != w->Button4; ++tabs) {
        const QWidget* before = QApplication::focusWidget();
        QVERIFY(Type(QStringLiteral("Tab")));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != before, kWait);
    }
    QCOMPARE(FocusName(), w->Button4->objectName());
    clock.Set(9, 5, 7);
    now += 5 * 60 + 7;
    QVERIFY(Type(QStringLiteral("space")));
    QTRY_VERIFY_WITH_TIMEOUT(w->Lab2->Visible(), kWait);
    model.Press({Part::ResultButton, 0}, Key::Space, now);
    QCOMPARE(model.Correct(), 16);
    QCOMPARE(Bytes(w->Lab2->Caption()), Cp1251(model.ScoreText()));
    QCOMPARE(Bytes(w->Lab3->Caption()), Cp1251(model.TimeText()));
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:05:07 "));
}

// A fresh X server: nobody owns the clipboard or the primary selection, as after a fresh login. Ctrl+V,
// Shift+Insert and a middle click in the question box paste nothing and the program runs on; a paste of
// text changes the text on screen only.
void TestX11::pasteOfNothingInTheQuestionBox() {
    TestWindow w;
    w.Start(1);
    QTRY_VERIFY_WITH_TIMEOUT(w->Panel2->Visible(), kWait);
    const QString question = w->RichEdit1->toPlainText();
    QVERIFY(!question.isEmpty());
    QVERIFY(ClickAt(w->RichEdit1, QPoint(w->RichEdit1->width() - 30, 20)));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(w->RichEdit1), kWait);
    QVERIFY(Type(QStringLiteral("ctrl+End")));
    // Each paste is followed by a letter: once the letter shows, the paste before it has been handled.
    QString expected = question;
    for (const QString& paste : {QStringLiteral("ctrl+v"), QStringLiteral("shift+Insert"), QStringLiteral("middle")}) {
        if (paste == QStringLiteral("middle")) {
            QVERIFY(Xdo({QStringLiteral("click"), QStringLiteral("2")}));
            QVERIFY(Type(QStringLiteral("ctrl+End")));
        } else {
            QVERIFY(Type(paste));
        }
        QVERIFY(Type(QStringLiteral("x")));
        expected += u'x';
        QTRY_COMPARE_WITH_TIMEOUT(w->RichEdit1->toPlainText(), expected, kWait);
    }
    QVERIFY(w.Messages().isEmpty());

    // Text the program itself put on the clipboard is pasted as it is, and only on screen.
    QGuiApplication::clipboard()->setText(QStringLiteral(" вставка"));
    QVERIFY(Type(QStringLiteral("ctrl+v")));
    QTRY_COMPARE_WITH_TIMEOUT(w->RichEdit1->toPlainText(), expected + QStringLiteral(" вставка"), kWait);
    w.Show(2);
    QTRY_COMPARE_WITH_TIMEOUT(testdata::CurrentQuestion, 2, kWait);
    QCOMPARE(w->RichEdit1->toPlainText(), vcl::ToQString(testdata::Variant(1)[1].Question));
    for (int n = 1; n <= runmodel::kQuestions; ++n) QCOMPARE(Answer(n), QStringLiteral("9"));
}

// Counts the repeats of a held key that reach the program.
class RepeatCounter : public QObject {
public:
    explicit RepeatCounter(Qt::Key key) : key_(key) { qApp->installEventFilter(this); }
    ~RepeatCounter() override { qApp->removeEventFilter(this); }
    int Repeats() const { return repeats_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each key event reaches the window's QWindow once, before it goes to the focus and its parents.
        if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == key_ && key->isAutoRepeat()) ++repeats_;
        }
        return false;
    }

private:
    Qt::Key key_;
    int repeats_ = 0;
};

// Return held on Очистить for a second or so: one clear, and the repeats that land on Вариант 1, which
// then has the focus, start nothing.
void TestX11::heldReturnOnClearPressesOnce() {
    TestWindow w;
    w.Start(2);
    for (int n = 2; n <= runmodel::kQuestions; ++n) w.Show(n);
    QTRY_VERIFY_WITH_TIMEOUT(w->Button5->Enabled(), kWait);
    // The X server sends the press to the window with the input focus: a press sent before the window
    // manager has handed it over is lost, and only the repeats would arrive. The window active first, so
    // that its activation cannot move the focus after it is set.
    QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow() && HasXInputFocus(w.Form()), kWait);
    w->Button5->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(w->Button5), kWait);

    RepeatCounter counter(Qt::Key_Return);
    QVERIFY(Xdo({QStringLiteral("keydown"), QStringLiteral("Return")}));
    // The X server repeats the held key after its delay; hold it until several repeats have come.
    QTRY_VERIFY_WITH_TIMEOUT(counter.Repeats() >= 8, kWait);
    QVERIFY(Xdo({QStringLiteral("keyup"), QStringLiteral("Return")}));
    QVERIFY(Type(QStringLiteral("Shift_L")));
    QTRY_VERIFY_WITH_TIMEOUT(!w->Panel2->Visible(), kWait);
    qInfo("%d repeats of Return reached the program", counter.Repeats());

    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Button1));
    QVERIFY(!w->Panel2->Visible());
    QCOMPARE(testdata::QuestionTexts->Count(), 0);
    QVERIFY(!w->Timer1->Running());
    for (int n = 1; n <= runmodel::kQuestions; ++n) QCOMPARE(testdata::VisitedMarks[n], testdata::UnvisitedMark);
    QVERIFY(w.Messages().isEmpty());
}

// Every core of the machine kept busy while the object lives, as other programs and other builds load it.
class BusyCores {
public:
    BusyCores() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto& loop = loops_.emplace_back(std::make_unique<QProcess>());
            // At the lowest priority: the machine is busy, and the keys the test sends still keep their timing.
            loop->start(QStringLiteral("nice"), {QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("sh"),
                                                 QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        }
    }
    ~BusyCores() {
        for (auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished(kWait);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

// Between each release of a key and the next press of the same key, the milliseconds of the X server's
// clock, as the server sent them: seen before the program's own filters (installed last, run first).
class ServerKeyGaps : public QAbstractNativeEventFilter {
public:
    ServerKeyGaps() { qApp->installNativeEventFilter(this); }
    ~ServerKeyGaps() override { qApp->removeNativeEventFilter(this); }
    ServerKeyGaps(const ServerKeyGaps&) = delete;
    ServerKeyGaps& operator=(const ServerKeyGaps&) = delete;
    int Longer(std::uint32_t milliseconds) const {
        return int(std::count_if(gaps_.begin(), gaps_.end(), [&](std::uint32_t gap) { return gap > milliseconds; }));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const int kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind == XCB_KEY_RELEASE) {
            const auto* key = static_cast<const xcb_key_release_event_t*>(message);
            released_[key->detail] = key->time;
        } else if (kind == XCB_KEY_PRESS) {
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            if (const auto at = released_.find(key->detail); at != released_.end()) {
                gaps_.push_back(key->time - at->second);
                released_.erase(at);
            }
        }
        return false;
    }

private:
    std::map<std::uint8_t, std::uint32_t> released_;
    std::vector<std::uint32_t> gaps_;
};

// The key presses that reach the window, in order, each with its repeat mark.
class PressLog : public QObject {
public:
    PressLog() { qApp->installEventFilter(this); }
    ~PressLog() override { qApp->removeEventFilter(this); }
    int Count(int key, bool repeat) const {
        return int(std::count(presses_.begin(), presses_.end(), std::pair{key, repeat}));
    }
    int Size() const { return int(presses_.size()); }
    bool Last(int key) const { return !presses_.empty() && presses_.back().first == key; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Taken where the window hands it to the control with the focus: with a screen reader listening,
        // Qt's bridge holds the window's own event back and delivers a copy once the bus has answered.
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            presses_.emplace_back(key->key(), key->isAutoRepeat());
        }
        return false;
    }

private:
    std::vector<std::pair<int, bool>> presses_;
};

void TestX11::heldPageKeyUnderLoadPagesOnce_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("back");
    QTest::addColumn<int>("step");
    QTest::addRow("Page Down") << QStringLiteral("Next") << QStringLiteral("Prior") << 1;
    QTest::addRow("Page Up") << QStringLiteral("Prior") << QStringLiteral("Next") << -1;
    QTest::addRow("keypad Page Down") << QStringLiteral("KP_Next") << QStringLiteral("KP_Prior") << 1;
    QTest::addRow("keypad Page Up") << QStringLiteral("KP_Prior") << QStringLiteral("KP_Next") << -1;
}

// A Page key held for a second while every core is busy shows the next (or previous) question once; the
// same key pressed again by habit, twice, and the other one once, each page once after it.
void TestX11::heldPageKeyUnderLoadPagesOnce() {
    QFETCH(QString, key);
    QFETCH(QString, back);
    QFETCH(int, step);
    TestWindow w;
    w.Start(1);
    const int from = step > 0 ? 5 : 20;
    w.Show(from);
    QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow() && HasXInputFocus(w.Form()), kWait);
    // The keypad's (NumLock off) page as the others do only while no screen reader may want them.
    if (key.startsWith(QStringLiteral("KP_")) && QAccessible::isActive())
        QSKIP("the keypad's Page keys are left to the listener on the accessibility bus");

    PressLog log;
    const int pageKey = step > 0 ? Qt::Key_PageDown : Qt::Key_PageUp;
    // Each burst of keys ends with Shift: once it has arrived, so has everything before it.
    int before = 0;
    auto send = [&](const QStringList& keys, int timeout) {
        before = log.Size();
        return Xdo(keys) && Type(QStringLiteral("Shift_L")) &&
               QTest::qWaitFor([&] { return log.Size() > before && log.Last(Qt::Key_Shift); }, timeout);
    };

    // The hold: the X server's own repeats, and among them repeats as a loaded machine delivers them, whose
    // press the program reads after it has handled the release (xdotool's release and, a millisecond later
    // by the server's clock, its press). The server here sends its own pairs whole, busy cores or not.
    QStringList hold = {QStringLiteral("keydown"), key, QStringLiteral("sleep"), QStringLiteral("0.8")};
    for (int i = 0; i < 6; ++i)
        hold << QStringLiteral("keyup") << QStringLiteral("--delay") << QStringLiteral("0") << key
             << QStringLiteral("sleep") << QStringLiteral("0.001") << QStringLiteral("keydown") << key
             << QStringLiteral("sleep") << QStringLiteral("0.05");
    hold << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("keyup") << key;
    // A pair xdotool was held up in (more than 20 ms between its release and its press, by the server's
    // clock: the server stamps a repeat's two the same millisecond or the next, a person lifting the key and
    // pressing it again takes several times as long) is no repeat any more: the hold is made again, up to
    // five times.
    for (int attempt = 1;; ++attempt) {
        ServerKeyGaps gaps;
        {
            BusyCores busy;
            QVERIFY(send(hold, 3 * kWait));
        }
        const int unlike = gaps.Longer(20);
        qInfo(
            "held %s: %d press(es) not marked as repeats and %d marked reached the window; %d pair(s) "
            "more than 20 ms apart",
            qPrintable(key), log.Count(pageKey, false), log.Count(pageKey, true), unlike);
        if (unlike == 0 || attempt == 5) {
            QVERIFY2(unlike == 0, "xdotool could not make a pair a repeat in five holds");
            break;
        }
        w.Show(from);
        QTRY_COMPARE_WITH_TIMEOUT(testdata::CurrentQuestion, from, kWait);
    }
    QCOMPARE(testdata::CurrentQuestion, from + step);

    // By habit after it: a quick double press (40 ms between the release and the next press) pages twice,
    // then the same key once more and the other one once, each once.
    const QStringList twice = {QStringLiteral("keydown"), key, QStringLiteral("sleep"), QStringLiteral("0.05"),
                               QStringLiteral("keyup"),   key, QStringLiteral("sleep"), QStringLiteral("0.04"),
                               QStringLiteral("keydown"), key, QStringLiteral("sleep"), QStringLiteral("0.05"),
                               QStringLiteral("keyup"),   key};
    QVERIFY(send(twice, kWait));
    QCOMPARE(testdata::CurrentQuestion, from + 3 * step);
    for (const auto& [typed, question] : {std::pair{key, from + 4 * step}, std::pair{back, from + 3 * step}}) {
        QVERIFY(send({QStringLiteral("key"), typed}, kWait));
        QCOMPARE(testdata::CurrentQuestion, question);
    }
    QVERIFY(w.Messages().isEmpty());
}

// Counts the key presses that reach the window, and the repeats of a held key among them.
class PressCounter : public QObject {
public:
    PressCounter() { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int Presses() const { return presses_; }
    int Repeats() const { return repeats_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            ++(static_cast<QKeyEvent*>(event)->isAutoRepeat() ? repeats_ : presses_);
        return false;
    }

private:
    int presses_ = 0;
    int repeats_ = 0;
};

// After a result by Space on Результат, and after the time limit with the focus in the answer group, the
// keys a candidate presses by habit (to confirm, to go on picking; again, and held) leave the result on
// screen and the test as it was.
void TestX11::habitualKeysAfterTheResultKeepIt() {
    TestWindow w;
    QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow() && HasXInputFocus(w.Form()), kWait);
    auto typeHabitualKeys = [&w] {
        PressCounter counter;
        const QStringList keys = {QStringLiteral("space"),    QStringLiteral("space"), QStringLiteral("Return"),
                                  QStringLiteral("KP_Enter"), QStringLiteral("Down"),  QStringLiteral("Up"),
                                  QStringLiteral("Right"),    QStringLiteral("space")};
        for (const QString& key : keys) QVERIFY(Type(key));
        QTRY_COMPARE_WITH_TIMEOUT(counter.Presses(), keys.size(), kWait);
        QVERIFY(Xdo({QStringLiteral("keydown"), QStringLiteral("space")}));
        QTRY_VERIFY_WITH_TIMEOUT(counter.Repeats() >= 5, kWait);
        QVERIFY(Xdo({QStringLiteral("keyup"), QStringLiteral("space")}));
        QVERIFY(Type(QStringLiteral("Return")));
        QTRY_COMPARE_WITH_TIMEOUT(counter.Presses(), keys.size() + 2, kWait);
        QVERIFY(w->Panel2->isVisible() && w->Lab2->isVisible() && w->Lab3->isVisible());
        QCOMPARE(testdata::QuestionTexts->Count(), runmodel::kQuestions);
        QCOMPARE(FocusName(), w->Lab2->objectName());
    };

    w.Start(1);
    for (int n = 2; n <= runmodel::kQuestions; ++n) w.Show(n);
    QTRY_VERIFY_WITH_TIMEOUT(w->Button4->Enabled(), kWait);
    w->Button4->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), w->Button4->objectName(), kWait);
    QVERIFY(Type(QStringLiteral("space")));
    QTRY_VERIFY_WITH_TIMEOUT(w->Lab2->isVisible(), kWait);
    const QString first = w->Lab2->text();
    typeHabitualKeys();
    QCOMPARE(w->Lab2->text(), first);
    if (QTest::currentTestFailed()) return;

    // The next candidate: Очистить chosen with the mouse, Вариант 2, an answer picked with Space, and the
    // time limit while the focus is still in the answer group.
    QVERIFY(ClickAt(w->Button5, w->Button5->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(!w->Panel2->isVisible(), kWait);
    QVERIFY(ClickAt(w->Button2, w->Button2->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(w->Panel2->isVisible(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), w->RadioButton1->objectName(), kWait);
    QVERIFY(Type(QStringLiteral("space")));
    QTRY_COMPARE_WITH_TIMEOUT(Answer(1), QStringLiteral("1"), kWait);
    FireTimer(w->Timer1);
    QVERIFY(w->Lab2->isVisible());
    typeHabitualKeys();
    QCOMPARE(Answer(1), QStringLiteral("1"));
    for (int n = 2; n <= runmodel::kQuestions; ++n) QCOMPARE(Answer(n), QStringLiteral("9"));
    QVERIFY(w.Messages().isEmpty());
}

KOMPTEST_MAIN(TestX11)
#include "tst_x11.moc"
