// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keypad's Page keys (NumLock off) are a screen reader's review keys: they are left to a reader while
// one runs, and page as the others do while none does, whatever other client the accessibility bus has.
// Run by reader_keys.py on a real display with an accessibility bus (x11-session.sh --a11y), which is a
// client that is no screen reader and, asked, becomes one (or only reads the tree, for KOMPTEST_READER_CLIENT
// "tree").

#include "platform/ScreenReader.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "testdata/TestStore.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <poll.h>
#include <unistd.h>
#include <iostream>
#include <string>

using testdata::CurrentQuestion;

class TestReaderKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keypadPageKeysPageUnlessAReaderRuns();
};

namespace {

// Asks the client on the other end of the standard streams, and waits for its answer with the event loop
// running: the client may ask the program things meanwhile.
QString Ask(const char* question) {
    std::cout << "komptest: " << question << std::endl;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    QDeadlineTimer deadline(30000);
    while (poll(&input, 1, 0) == 0 && !deadline.hasExpired()) QTest::qWait(10);
    if (!(input.revents & POLLIN)) return QStringLiteral("no answer");
    std::string answer;
    std::getline(std::cin, answer);
    return QString::fromStdString(answer);
}

// The keypad's Page Down or Page Up with NumLock off, pressed twice. Keys reach the program through Qt's
// bridge, which offers them to the bus's keystroke listeners first: every check waits for its outcome.
void KeypadTwice(TestWindow& w, Qt::Key key) {
    for (int i = 0; i < 2; ++i) w.KeyToFocus(key, Qt::KeypadModifier);
}

}  // namespace

void TestReaderKeys::initTestCase() {
    // Qt connects to the accessibility bus after start-up.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestReaderKeys::keypadPageKeysPageUnlessAReaderRuns() {
    const QString client = qEnvironmentVariable("KOMPTEST_READER_CLIENT");
    QVERIFY2(client == "tree" || client == "keys" || client == "key" || client == "status", qPrintable(client));
    TestWindow w;
    w.Start(1);
    // A client listens (accessibility is active), and it is no reader: the keypad's keys page.
    QVERIFY(QAccessible::isActive());
    QVERIFY(!platform::ScreenReaderRuns());
    KeypadTwice(w, Qt::Key_PageDown);
    QTRY_COMPARE(CurrentQuestion, 3);
    KeypadTwice(w, Qt::Key_PageUp);
    QTRY_COMPARE(CurrentQuestion, 1);
    w.KeyToFocus(Qt::Key_PageDown);
    QTRY_COMPARE(CurrentQuestion, 2);

    const QString on = Ask("reader on?");
    if (client == "status" && on == QLatin1String("absent"))
        QSKIP("the desktop has no screen reader switch (at-spi2-core 2.61 removed ScreenReaderEnabled)");
    QCOMPARE(on, QStringLiteral("on"));
    if (client == "tree") {
        // The whole tree read, names and states: still no reader.
        QCoreApplication::processEvents();
        QVERIFY(!platform::ScreenReaderRuns());
        KeypadTwice(w, Qt::Key_PageDown);
        QTRY_COMPARE(CurrentQuestion, 4);
        KeypadTwice(w, Qt::Key_PageUp);
        QTRY_COMPARE(CurrentQuestion, 2);
    } else {
        // A reader runs: the keypad's keys are its own and page nothing; the main Page keys still page.
        // Were the keypad's to page, the question would pass 3 and never come to 1.
        QTRY_VERIFY_WITH_TIMEOUT(platform::ScreenReaderRuns(), 10000);
        KeypadTwice(w, Qt::Key_PageDown);
        w.KeyToFocus(Qt::Key_PageUp);
        QTRY_COMPARE(CurrentQuestion, 1);
        for (int i = 0; i < 2; ++i) w.KeyToFocus(Qt::Key_PageDown);
        QTRY_COMPARE(CurrentQuestion, 3);
        KeypadTwice(w, Qt::Key_PageUp);
        w.KeyToFocus(Qt::Key_PageDown);
        QTRY_COMPARE(CurrentQuestion, 4);
    }

    // The reader gone, the keypad's keys page again.
    QCOMPARE(Ask("reader off?"), QStringLiteral("off"));
    QTRY_VERIFY_WITH_TIMEOUT(!platform::ScreenReaderRuns(), 10000);
    const int before = CurrentQuestion;
    KeypadTwice(w, Qt::Key_PageDown);
    QTRY_COMPARE(CurrentQuestion, before + 2);
}

KOMPTEST_MAIN(TestReaderKeys)
#include "tst_readerkeys.moc"
