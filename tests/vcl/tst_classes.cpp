// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ordered string list.

#include "support/AnsiText.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <QTest>

using namespace vcl;

// Checks that a TStringList keeps its entries in the order added, repeats included, and that a bad
// index raises EStringListError without changing the list. The second check runs once for each row
// of its data method, on a fresh list of three entries.
class TestClasses : public QObject {
    Q_OBJECT

private slots:
    void stringListKeepsOrderAndDuplicates();
    void stringListRefusesBadIndex_data();
    void stringListRefusesBadIndex();
};

void TestClasses::stringListKeepsOrderAndDuplicates() {
    TStringList list;
    QCOMPARE(list.Add("a"_ansi), 0);
    QCOMPARE(list.Add("b"_ansi), 1);
    // Add returns the index of the new entry, so the second "a" gives 2, not the 0 of its twin.
    QCOMPARE(list.Add("a"_ansi), 2);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Strings(0), "a"_ansi);
    QCOMPARE(list.Strings(1), "b"_ansi);
    QCOMPARE(list.Strings(2), "a"_ansi);
    list.SetStrings(1, "c"_ansi);
    QCOMPARE(list.Strings(1), "c"_ansi);
    list.Clear();
    QCOMPARE(list.Count(), 0);
}

void TestClasses::stringListRefusesBadIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("write");
    QTest::addRow("read -1") << -1 << false;
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end.
    QTest::addRow("read Count") << 3 << false;
    QTest::addRow("write Count") << 3 << true;
    QTest::addRow("write 24") << 24 << true;
}

void TestClasses::stringListRefusesBadIndex() {
    QFETCH(int, index);
    QFETCH(bool, write);
    TStringList list;
    for (int i = 0; i < 3; ++i) list.Add(IntToStr(i));
    try {
        if (write)
            list.SetStrings(index, "x"_ansi);
        else
            (void)list.Strings(index);
        // Reached only if no exception was thrown.
        QFAIL("no error");
    } catch (const EStringListError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    QCOMPARE(list.Count(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(list.Strings(i), IntToStr(i));
}

QTEST_GUILESS_MAIN(TestClasses)
#include "tst_classes.moc"
