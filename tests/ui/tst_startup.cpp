// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up, the first activation, activations after it, resizing and closing.

#include "support/IdleStore.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace testdata;
using vcl::operator""_ansi;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void windowComesUpWithTheChoiceOfVariant();
    void fontsStandInForTheClassicFace_data();
    void fontsStandInForTheClassicFace();
    void everyControlAsksForAnInstalledFace();
    void withoutAnyCyrillicFontOneLineSaysSo();
    void firstActivationCreatesTheIdleStore();
    void laterActivationsLeaveTheStore_data();
    void laterActivationsLeaveTheStore();
    void resizingKeepsTheMainPanelCovering();
    void closingDuringATestEndsTheRunAndReleasesTheStore();
    void closingBeforeTheFirstActivationFailsInNoWay();
    // These two run in this order: the second sees what the first left.
    void aCaseThatStopsAtAFailedCheck();
    void theNextCaseStartsWithoutItsWindow();
};

void TestStartup::windowComesUpWithTheChoiceOfVariant() {
    TestWindow w;
    TBForm1* f = w.Form();
    QCOMPARE(f->windowTitle(), QStringLiteral("Компьютерное тестирование"));
    const Qt::WindowFlags flags = f->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    QCOMPARE(f->palette().color(QPalette::Window), QColor(128, 128, 255));

    QCOMPARE(f->Lab1->text(), QStringLiteral("Тема : Основные устройства и программное обеспечение компьютера"));
    QCOMPARE(f->Lab1->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QVERIFY(f->Lab1->isVisible());  // what the candidate meets: on the screen
    struct {
        vcl::TButton* button;
        const char* caption;
        int top;
    } const buttons[] = {
        {f->Button1, "Вариант 1", 110}, {f->Button2, "Вариант 2", 190}, {f->Button3, "Вариант 3", 270}};
    for (const auto& b : buttons) {
        QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(b.button->geometry(), QRect(100, b.top, 140, 50));
        QVERIFY(b.button->isVisible() && b.button->isEnabled());
    }
    QVERIFY(!f->Panel2->Visible());
    QVERIFY(!f->Lab2->Visible() && !f->Lab3->Visible());
    QVERIFY(f->Panel1->Caption().IsEmpty() && f->Panel2->Caption().IsEmpty());
    // Covering the client area, and no smaller than the test screen's (1016x708) on a smaller screen (the
    // offscreen one), over which the window then scrolls.
    QCOMPARE(f->Panel1->geometry(), QRect(QPoint(0, 0), f->size().expandedTo(QSize(1016, 708))));
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    QVERIFY(!f->Timer1->Running());
    QVERIFY(w.Messages().isEmpty());
}

// A row gives the control's object name, then the size in pixels and the weight that the resolved
// font must have.
void TestStartup::fontsStandInForTheClassicFace_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addRow("window") << "BForm1" << 11 << false;
    QTest::addRow("topic") << "Lab1" << 19 << false;
    QTest::addRow("variant button") << "Button3" << 19 << false;
    QTest::addRow("test panel, inherited") << "Panel2" << 11 << false;
    QTest::addRow("question box") << "RichEdit1" << 19 << false;
    QTest::addRow("result button") << "Button4" << 13 << true;
    QTest::addRow("answer group") << "GroupBox1" << 16 << true;
    QTest::addRow("option, the group's") << "RadioButton3" << 16 << true;
    QTest::addRow("first cell, its own") << "P1" << 19 << true;
    QTest::addRow("middle cell, the strip's") << "P12" << 19 << true;
    QTest::addRow("score label") << "Lab2" << 19 << false;
}

void TestStartup::fontsStandInForTheClassicFace() {
    QFETCH(QString, control);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    TestWindow w;
    // findChild searches only below the window, so the window itself needs its own branch.
    QWidget* widget = control == "BForm1" ? w.Form() : w->findChild<QWidget*>(control);
    QVERIFY(widget);
    // QFontInfo tells which font was really matched; widget->font() alone would repeat the family
    // that was asked for.
    const QFontInfo font(widget->font());
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), bold);
}

void TestStartup::everyControlAsksForAnInstalledFace() {
    // Every widget of the window as made, Qt's own parts of the controls included (the question box's
    // viewport and scroll bars): a font that names a face that is not installed makes its first use search
    // and sort every fallback face, though it shows the same letters.
    TestWindow w;
    const QStringList installed = QFontDatabase::families();
    QList<QWidget*> widgets = w->findChildren<QWidget*>();
    widgets.prepend(w.Form());
    QVERIFY(widgets.size() > 40);
    for (const QWidget* widget : std::as_const(widgets)) {
        const QFont font = widget->font();
        QVERIFY2(installed.contains(font.family()),
                 qPrintable(widget->objectName() + u' ' + widget->metaObject()->className() + u' ' + font.family()));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    }
    // So does the font the application makes new widgets in.
    QVERIFY2(installed.contains(QApplication::font().family()), qPrintable(QApplication::font().family()));
}

void TestStartup::withoutAnyCyrillicFontOneLineSaysSo() {
    // The real program on a font configuration that holds no font at all.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The only font directory it names is "none" inside the temporary directory, which is not
    // created here, so fontconfig finds nothing.
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1/none</dir><cachedir>%1/cache</cachedir>"
                                "</fontconfig>\n")
                     .arg(dir.path())
                     .toUtf8());
    config.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fontconfig reads this file in place of the system configuration, and only in the child
    // process.
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KOMPTEST_BINARY), {});
    QVERIFY(program.waitForStarted());
    // Reading drains the pipe, so the output is collected here over the repeated polls. The
    // message has to begin a line: either the output starts with it or a newline stands before it.
    QByteArray errors;
    const QByteArray line = "komptest: no installed font has Cyrillic letters";
    QTRY_VERIFY_WITH_TIMEOUT(
        (errors += program.readAllStandardError()).contains('\n' + line) || errors.startsWith(line), 20000);
    // The program would otherwise keep running. Waiting for its end lets the last read pick up
    // what was still in the pipe, so that a second message would be counted too.
    program.kill();
    program.waitForFinished();
    errors += program.readAllStandardError();
    QCOMPARE(errors.count("komptest:"), 1);
    QVERIFY2(
        errors.contains(line + ", so the Russian text cannot be shown (the fonts-liberation package provides one)\n"),
        errors.constData());
}

void TestStartup::firstActivationCreatesTheIdleStore() {
    TestWindow w;
    VerifyIdleStore();
    if (QTest::currentTestFailed()) return;
    QVERIFY(!w->Button4->Enabled());
    QVERIFY(!w->Button5->Enabled());
}

// The rows carry functions that take the activation away from the window and give it back; the
// test itself is the same for both.
void TestStartup::laterActivationsLeaveTheStore_data() {
    QTest::addColumn<WindowAction>("awayAndBack");
    QTest::addRow("another window active, then this one") << WindowAction([](TestWindow& w) {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // Without this wait the window could be made active again before it had ever lost the
        // activation, and the row would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(w.Form());
    });
    QTest::addRow("minimized and restored") << WindowAction([](TestWindow& w) {
        w->showMinimized();
        w->showMaximized();
        QApplication::setActiveWindow(w.Form());
    });
}

void TestStartup::laterActivationsLeaveTheStore() {
    QFETCH(WindowAction, awayAndBack);
    TestWindow w;
    w.Start(2);
    w.Pick(3);
    // The address is kept as well as the contents: a store built anew with equal rows would still
    // show up as another object.
    const vcl::TStringList* const sheet = GivenAnswers.get();
    awayAndBack(w);
    if (QTest::currentTestFailed()) return;
    QVERIFY(QTest::qWaitForWindowActive(w.Form()));
    QCOMPARE(GivenAnswers.get(), sheet);
    QCOMPARE(GivenAnswers->Count(), QuestionCount);
    QCOMPARE(GivenAnswers->Strings(0), "3"_ansi);
    QCOMPARE(QuestionTexts->Count(), QuestionCount);
}

void TestStartup::resizingKeepsTheMainPanelCovering() {
    TestWindow w;
    w->showNormal();
    // Restored, the window's frame takes the stored bounds; the user's resizes afterwards stand.
    QTRY_COMPARE(w->frameGeometry(), QRect(192, 119, 747, 829));
    QCOMPARE(w->Panel1->geometry(), QRect(QPoint(0, 0), w->size().expandedTo(QSize(1016, 708))));
    for (const QSize size : {QSize(747, 829), QSize(1100, 760), QSize(500, 400)}) {
        w->resize(size);
        // Where the window is smaller than the test screen's area, the panel holds that area beside the
        // scroll bars the window then shows.
        QSize bars(0, 0);
        for (const QScrollBar* bar : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            if (!bar->isHidden())
                bars += bar->orientation() == Qt::Vertical ? QSize(bar->width(), 0) : QSize(0, bar->height());
        QCOMPARE(w->Panel1->geometry(), QRect(QPoint(0, 0), size.expandedTo(QSize(1016, 708) + bars)));
    }
}

void TestStartup::closingDuringATestEndsTheRunAndReleasesTheStore() {
    TestWindow w;
    w.Start(1);
    QVERIFY(w->Timer1->Running());
    w->Close();  // no confirmation is asked
    QVERIFY(!w->isVisible());
    QVERIFY(vcl::Application->Terminated());
    QVERIFY(!w->Timer1->Running());
    // Slots count from 1, and after closing none may still hold a list.
    for (int slot = 1; slot <= LastSlot; ++slot) QVERIFY(!TestLists[slot]);
    QVERIFY(w.Messages().isEmpty());
}

void TestStartup::closingBeforeTheFirstActivationFailsInNoWay() {
    TestWindow w(TestWindow::Showing::Not);
    w->Close();
    QVERIFY(vcl::Application->Terminated());
    for (int slot = 1; slot <= LastSlot; ++slot) QVERIFY(!TestLists[slot]);
    w.Destroy();
    QVERIFY(w.Messages().isEmpty());
    // The window takes with it what it set: no pointer to it is left behind.
    QCOMPARE(BForm1, nullptr);
    QVERIFY(!testdata::OnAnswerSheetReset);
}

void TestStartup::aCaseThatStopsAtAFailedCheck() {
    TestWindow w;
    QCOMPARE(TestWindow::FormsAlive(), 1);
    // The case returns here, as any case does at a check that fails.
    QEXPECT_FAIL("", "the test screen is not up before a variant is chosen", Abort);
    QVERIFY(w->Panel2->Visible());
}

void TestStartup::theNextCaseStartsWithoutItsWindow() {
    QCOMPARE(TestWindow::FormsAlive(), 0);
    QCOMPARE(BForm1, nullptr);
    TestWindow w;
    QCOMPARE(TestWindow::FormsAlive(), 1);
    QVERIFY(w->Button1->Visible());
}

KOMPTEST_MAIN(TestStartup)
#include "tst_startup.moc"
