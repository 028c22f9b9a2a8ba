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
    QStringList messages;
    vcl::Application->OnShowException = [&](const QString& message) { messages << message; };
    vcl::Application->CreateForm(BForm1);
    int activations = 0;
    const vcl::TNotifyEvent activate = BForm1->OnActivate;
    BForm1->OnActivate = [&](vcl::TObject* sender) {
        ++activations;
        activate(sender);
    };
    BForm1->ShowInState();
    QCOMPARE(activations, 0);  // not before the window is on screen
    QVERIFY(QTest::qWaitForWindowExposed(BForm1));

    QTRY_COMPARE_WITH_TIMEOUT(activations, 1, kWait);
    QCOMPARE(testdata::GivenAnswers->Count(), testdata::QuestionCount);
    QTRY_COMPARE_WITH_TIMEOUT(BForm1->Panel1->geometry(), BForm1->rect(), kWait);
    QVERIFY2(BForm1->width() > 1000, qPrintable(QString::number(BForm1->width())));
    const QRgb own = vcl::ToQColor(BForm1->Color()).rgb();
    QTRY_COMPARE_WITH_TIMEOUT(PixelsOnScreen(BForm1, own), 0, kWait);

    // The session is what it says: a window manager that focuses new windows, or the program taking the
    // keyboard itself, has made the window active by now; openbox with focusNew off has not.
    if (policy == QStringLiteral("no-focus-new"))
        QVERIFY2(!BForm1->isActiveWindow(), "the window manager focused the new window");
    else
        QTRY_VERIFY_WITH_TIMEOUT(BForm1->isActiveWindow(), kWait);

    // The first click, with the real pointer, on Вариант 1 where it is drawn now.
    const QPoint at = BForm1->Button1->mapToGlobal(BForm1->Button1->rect().center());
    QVERIFY(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(BForm1->Panel2->Visible(), kWait);
    QCOMPARE(testdata::CurrentQuestion, 1);
    // The click focuses the window where the window manager waited for it; the activation it brings runs
    // nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(BForm1->isActiveWindow(), kWait);
    QCOMPARE(activations, 1);
    QVERIFY(BForm1->Panel2->Visible());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u' ')));

    BForm1->Close();
    delete BForm1;
    vcl::Application->OnShowException = nullptr;
}

KOMPTEST_MAIN(TestX11FirstLook)
#include "tst_x11_first_look.moc"
