// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gate on the accessibility bus: which requests it answers itself. That they are answered at once by
// the running program is the real-window test's part (x11-real-out-of-range-text-requests).

#include "vcl/BusGate.h"

#include <QDBusMessage>
#include <QTest>

#include <limits>

using namespace vcl;

// Checks, without a bus connection, which accessibility requests RefusalOfBusRequest turns down.
// The data method pairs a method-call message and a character count with the expected answer, and
// the test method runs once for each row. An empty result means the request goes on; any other
// result is a refusal.
class TestBusGate : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatTheBridgeCannotBound_data();
    void refusesWhatTheBridgeCannotBound();
};

namespace {

constexpr int kHuge = std::numeric_limits<int>::max();

// The message is only built, not sent, so the service name and path need not exist. Argument types
// matter: 0u is stored as unsigned, 3 as signed.
QDBusMessage Call(const char* interface, const char* member, const QList<QVariant>& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral(":1.1"), QStringLiteral("/org/a11y/atspi/accessible/7"),
                                       QLatin1String(interface), QLatin1String(member));
    message.setArguments(arguments);
    return message;
}

}  // namespace

void TestBusGate::refusesWhatTheBridgeCannotBound_data() {
    QTest::addColumn<QDBusMessage>("message");
    QTest::addColumn<int>("characterCount");
    QTest::addColumn<bool>("refused");
    const char* text = "org.a11y.atspi.Text";
    const char* editable = "org.a11y.atspi.EditableText";
    // A screen reader's own requests go on to the bridge.
    QTest::addRow("a word's extents") << Call(text, "GetRangeExtents", {3, 8, 0u}) << 30 << false;
    // The end is exclusive: for 30 characters, 30 passes here while 31 is refused below.
    QTest::addRow("up to the end") << Call(text, "GetRangeExtents", {0, 30, 0u}) << 30 << false;
    QTest::addRow("to the end by -1") << Call(text, "GetRangeExtents", {0, -1, 0u}) << 30 << false;
    QTest::addRow("an empty range") << Call(text, "GetRangeExtents", {5, 5, 0u}) << 30 << false;
    // The start lies far past the 30 characters, but the end comes before it, so no character is
    // covered.
    QTest::addRow("a reversed range (answered empty)") << Call(text, "GetRangeExtents", {kHuge, 0, 0u}) << 30 << false;
    QTest::addRow("inserting a text whole")
        << Call(editable, "InsertText", {0, QStringLiteral("abc"), 3}) << 30 << false;
    QTest::addRow("inserting part of a text")
        << Call(editable, "InsertText", {0, QStringLiteral("abc"), 1}) << 30 << false;
    // Out-of-range numbers alone are no ground for refusal; the member called decides too.
    QTest::addRow("another request") << Call(text, "GetText", {-3, kHuge}) << 30 << false;
    // What would hold the program or never be answered is refused.
    QTest::addRow("extents past the end") << Call(text, "GetRangeExtents", {0, kHuge, 0u}) << 30 << true;
    QTest::addRow("extents one past the end") << Call(text, "GetRangeExtents", {0, 31, 0u}) << 30 << true;
    QTest::addRow("extents before the start") << Call(text, "GetRangeExtents", {-kHuge, 1, 0u}) << 30 << true;
    QTest::addRow("extents of an object without text") << Call(text, "GetRangeExtents", {0, kHuge, 0u}) << -1 << true;
    QTest::addRow("bounded ranges") << Call(text, "GetBoundedRanges", {0, 0, kHuge, kHuge, 0u, 0u, 0u}) << 30 << true;
    QTest::addRow("a length past the inserted text")
        << Call(editable, "InsertText", {0, QStringLiteral("x"), kHuge}) << 30 << true;
    // Here -1 is no shorthand for the whole text, unlike the end of a range above.
    QTest::addRow("a negative length") << Call(editable, "InsertText", {0, QStringLiteral("x"), -1}) << 30 << true;
}

void TestBusGate::refusesWhatTheBridgeCannotBound() {
    QFETCH(QDBusMessage, message);
    QFETCH(int, characterCount);
    QFETCH(bool, refused);
    // The count goes in as a callable, so no real accessible object is needed. Only emptiness is
    // compared, so the refusal's wording can change without breaking a row.
    QCOMPARE(!RefusalOfBusRequest(message, [characterCount] { return characterCount; }).isEmpty(), refused);
}

QTEST_GUILESS_MAIN(TestBusGate)
#include "tst_busgate.moc"
