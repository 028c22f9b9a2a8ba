// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's first look and first click under each way an X session treats a new window: a window
// manager that focuses it, one that focuses no new window until it is clicked (openbox with focusNew
// off), and no window manager at all. Run by x11-session.sh; KOMPTEST_FOCUS_POLICY names the session
// ("focus-new", "no-focus-new" or "no-wm"). The pointer and its clicks are the X server's own (xdotool).

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "testdata/TestStore.h"

namespace {

constexpr int kWait = 10000;

bool Xdo(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(kWait) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Pixels of one colour in the window's client area, as the X server shows it.
int PixelsOnScreen(const QWidget* window, QRgb colour) {
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, window->mapToGlobal(QPoint(0, 0)).x(),
                                         window->mapToGlobal(QPoint(0, 0)).y(), window->width(), window->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) return -1;
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == colour) ++count;
    return count;
}

}  // namespace

class TestX11FirstLook : public QObject {
    Q_OBJECT

private slots:
    void looksActivatedAndTheFirstClickActs();
};

// Wherever the window comes up, it looks as after its first activation (the main panel over the whole
// client area, no band of the window's own colour beside it) before anything is clicked, the first
// activation having run once and only once the window was on screen; the first click on Вариант 1 then
// starts the test, and the activation the window system grants then runs nothing more.
void TestX11FirstLook::looksActivatedAndTheFirstClickActs() {
    const QString policy = qEnvironmentVariable("KOMPTEST_FOCUS_POLICY");
    QVERIFY2(QStringList({QStringLiteral("focus-new"), QStringLiteral("no-focus-new"), QStringLiteral("no-wm")})
                 .contains(policy),
             qPrintable(policy));
    TestWindow w(TestWindow::Showing::WithoutWaiting);
    QCOMPARE(w.Activations(), 0);  // not before the window is on screen
    QVERIFY(QTest::qWaitForWindowExposed(w.Form()));

    QTRY_COMPARE_WITH_TIMEOUT(w.Activations(), 1, kWait);
    QCOMPARE(testdata::GivenAnswers->Count(), testdata::QuestionCount);
    QTRY_COMPARE_WITH_TIMEOUT(w->Panel1->geometry(), w->rect(), kWait);
    QVERIFY2(w->width() > 1000, qPrintable(QString::number(w->width())));
    const QRgb own = vcl::ToQColor(w->Color()).rgb();
    QTRY_COMPARE_WITH_TIMEOUT(PixelsOnScreen(w.Form(), own), 0, kWait);

    // The session is what it says: a window manager that focuses new windows, or the program taking the
    // keyboard itself, has made the window active by now; openbox with focusNew off has not.
    if (policy == QStringLiteral("no-focus-new"))
        QVERIFY2(!w->isActiveWindow(), "the window manager focused the new window");
    else
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), kWait);

    // The first click, with the real pointer, on Вариант 1 where it is drawn now.
    const QPoint at = w->Button1->mapToGlobal(w->Button1->rect().center());
    QVERIFY(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(w->Panel2->Visible(), kWait);
    QCOMPARE(testdata::CurrentQuestion, 1);
    // The click focuses the window where the window manager waited for it; the activation it brings runs
    // nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), kWait);
    QCOMPARE(w.Activations(), 1);
    QVERIFY(w->Panel2->Visible());
    QVERIFY2(w.Messages().isEmpty(), qPrintable(w.Messages().join(u' ')));
}

KOMPTEST_MAIN(TestX11FirstLook)
#include "tst_x11_first_look.moc"
