// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window fixture's guards seen to fire. Each is set off by a deliberately broken case, run in a child
// process of this program (where its failure is the outcome wanted), and the child's report must name
// the guard at that case; a sound case in the same child passes.

#include "support/TestMain.h"
#include "support/TestWindow.h"

#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

// Set in the child: it runs the broken cases instead of the checks.
constexpr char kBrokenCases[] = "KOMPTEST_BROKEN_FIXTURE_CASES";

// A window a case leaves behind, for the case after it to find.
std::unique_ptr<TestWindow> leftBehind;

}  // namespace

// The cases that break the fixture's rules, one guard each.
class BrokenCases : public QObject {
    Q_OBJECT

private slots:
    void soundCase() {
        TestWindow w;
        w.Start(1);
        w.Show(24);
    }
    // The case deletes the window itself, so its close never runs.
    void windowDeletedWithoutClose() {
        TestWindow w;
        w.Start(2);
        delete w.Form();
    }
    void windowLeftBehind() { leftBehind = std::make_unique<TestWindow>(); }
    void caseAfterAWindowLeftBehind() { TestWindow w; }
    void cleanupTestCase() { leftBehind.reset(); }
};

class TestFixtureGuards : public QObject {
    Q_OBJECT

private slots:
    void guardFires_data();
    void guardFires();
};

void TestFixtureGuards::guardFires_data() {
    QTest::addColumn<QStringList>("cases");
    QTest::addColumn<QString>("failingCase");
    QTest::addColumn<QString>("message");
    QTest::addRow("window deleted without its close")
        << QStringList{"soundCase", "windowDeletedWithoutClose"} << "windowDeletedWithoutClose"
        << "the main window went without being closed: its store is still held";
    QTest::addRow("window left by an earlier case")
        << QStringList{"soundCase", "windowLeftBehind", "caseAfterAWindowLeftBehind"} << "caseAfterAWindowLeftBehind"
        << "1 main window(s) still alive";
}

void TestFixtureGuards::guardFires() {
    QFETCH(QStringList, cases);
    QFETCH(QString, failingCase);
    QFETCH(QString, message);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kBrokenCases), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), cases);
    QVERIFY(child.waitForFinished(60000));
    const QString report = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(report));
    QVERIFY2(child.exitCode() != 0, qPrintable(report));
    // The guard at its case, and no failure anywhere else.
    const QString failure = QStringLiteral("FAIL!  : BrokenCases::%1() %2").arg(failingCase, message);
    QVERIFY2(report.contains(failure), qPrintable(report));
    QCOMPARE(report.count(QStringLiteral("FAIL!")), 1);
    QVERIFY2(report.contains(QStringLiteral("PASS   : BrokenCases::soundCase()")), qPrintable(report));
}

int main(int argc, char* argv[]) {
    vcl::TApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kBrokenCases)) {
        BrokenCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    TestFixtureGuards tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_testwindow.moc"
