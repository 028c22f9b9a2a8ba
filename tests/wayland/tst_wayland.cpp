// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a Wayland compositor that never activates it: weston headless with no seat. Run by
// weston-session.sh; the picture is weston's own screenshot of its output.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestMain.h"
#include "support/TestWindow.h"

namespace {

// weston's picture of its whole output, or a null image.
QImage Screenshot() {
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0) {
        qWarning("weston-screenshooter: %s", shooter.readAllStandardError().constData());
        return {};
    }
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    if (shots.isEmpty()) return {};
    const QImage shot = QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
    if (const QString keep = qEnvironmentVariable("KOMPTEST_ARTIFACTS"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        shot.save(keep + QStringLiteral("/no-seat.png"));
    }
    return shot;
}

// Pixels of one colour in a picture.
int Pixels(const QImage& shot, QRgb colour) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == colour) ++count;
    return count;
}

}  // namespace

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void looksAsAfterTheFirstActivation();
};

// The first activation runs once, when the window is first on screen: the main panel covers the client
// area and the store exists; showing the window again runs nothing more. With KOMPTEST_WAYLAND_SEAT set
// the compositor has a seat (weston inside an X server), and the same holds.
void TestWayland::looksAsAfterTheFirstActivation() {
    const bool seat = qEnvironmentVariableIsSet("KOMPTEST_WAYLAND_SEAT");
    TestWindow w(TestWindow::Showing::WithoutWaiting);
    QVERIFY(QTest::qWaitForWindowExposed(w.Form()));
    QTRY_COMPARE_WITH_TIMEOUT(w.Activations(), 1, 10000);
    if (!seat) QVERIFY(!w->isActiveWindow());
    QCOMPARE(testdata::GivenAnswers->Count(), testdata::QuestionCount);
    QVERIFY(!w->Button4->Enabled() && !w->Button5->Enabled());

    w->hide();
    w->ShowInState();
    QVERIFY(QTest::qWaitForWindowExposed(w.Form()));
    // The compositor's picture: the main panel's face over most of the window, none of the window's own
    // colour, which would show beside a panel left at its stored size (taken until the window has painted
    // at its maximized size).
    const QRgb face = vcl::ToQColor(vcl::clBtnFace).rgb();
    const QRgb own = vcl::ToQColor(w->Color()).rgb();
    auto painted = [&] {
        const QImage shot = Screenshot();
        return !shot.isNull() && w->Panel1->geometry() == w->rect() && Pixels(shot, own) == 0 &&
               Pixels(shot, face) > w->width() * w->height() * 3 / 4;
    };
    // Once seen so, it has been so: weston's picture may catch a frame on its way (a caret blink), and the
    // check is asked again after it first holds.
    bool seen = false;
    QTRY_VERIFY_WITH_TIMEOUT(seen || (seen = painted()), 10000);
    QVERIFY2(w->width() > 1000, qPrintable(QString::number(w->width())));
    QCOMPARE(w.Activations(), 1);
}

KOMPTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
