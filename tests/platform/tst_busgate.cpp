// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gate on the accessibility bus: which requests it lets through to the bridge, checked against the
// object they are for. That the running program answers every request at once, whatever it holds, is the
// real-window grid's part (x11-real-bus-grid).

#include "platform/BusGate.h"
#include "platform/TextLimits.h"
#include "support/TestMain.h"
#include "vcl/AccessibleControls.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

#include <QAccessible>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace platform;
using namespace vcl;

namespace {

// A description in the bridge's own words for an object with every interface the gate reads: the
// members the requests below are made of.
const char* const kIntrospection = R"xml(
  <interface name="org.a11y.atspi.Accessible">
    <property access="read" type="s" name="Name"/>
    <property access="read" type="i" name="ChildCount"/>
    <method name="GetChildAtIndex">
      <arg direction="in" type="i" name="index"/>
      <arg direction="out" type="(so)"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.Action">
    <method name="DoAction">
      <arg direction="in" type="i" name="index"/>
      <arg direction="out" type="b"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.Component">
    <method name="GetAccessibleAtPoint">
      <arg direction="in" type="i" name="x"/>
      <arg direction="in" type="i" name="y"/>
      <arg direction="in" type="u" name="coord_type"/>
      <arg direction="out" type="(so)"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.Text">
    <property access="read" type="i" name="CharacterCount"/>
    <method name="GetText">
      <arg direction="in" type="i" name="startOffset"/>
      <arg direction="in" type="i" name="endOffset"/>
      <arg direction="out" type="s"/>
    </method>
    <method name="GetTextAtOffset">
      <arg direction="in" type="i" name="offset"/>
      <arg direction="in" type="u" name="type"/>
      <arg direction="out" type="s"/>
      <arg direction="out" type="i" name="startOffset"/>
      <arg direction="out" type="i" name="endOffset"/>
    </method>
    <method name="GetCharacterExtents">
      <arg direction="in" type="i" name="offset"/>
      <arg direction="out" type="i" name="x"/>
      <arg direction="in" type="u" name="coordType"/>
    </method>
    <method name="GetRangeExtents">
      <arg direction="in" type="i" name="startOffset"/>
      <arg direction="in" type="i" name="endOffset"/>
      <arg direction="in" type="u" name="coordType"/>
    </method>
    <method name="SetSelection">
      <arg direction="in" type="i" name="selectionNum"/>
      <arg direction="in" type="i" name="startOffset"/>
      <arg direction="in" type="i" name="endOffset"/>
    </method>
    <method name="GetSelection">
      <arg direction="in" type="i" name="selectionNum"/>
      <arg direction="out" type="i" name="startOffset"/>
      <arg direction="out" type="i" name="endOffset"/>
    </method>
    <method name="GetBoundedRanges">
      <arg direction="in" type="i" name="x"/>
      <arg direction="in" type="i" name="y"/>
      <arg direction="in" type="i" name="width"/>
      <arg direction="in" type="i" name="height"/>
      <arg direction="in" type="u" name="coordType"/>
      <arg direction="in" type="u" name="xClipType"/>
      <arg direction="in" type="u" name="yClipType"/>
    </method>
    <method name="ScrollSubstringTo">
      <arg direction="in" type="i" name="startOffset"/>
      <arg direction="in" type="u" name="scrollType"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.EditableText">
    <method name="InsertText">
      <arg direction="in" type="i" name="position"/>
      <arg direction="in" type="s" name="text"/>
      <arg direction="in" type="i" name="length"/>
      <arg direction="out" type="b"/>
    </method>
    <method name="DeleteText">
      <arg direction="in" type="i" name="startPos"/>
      <arg direction="in" type="i" name="endPos"/>
    </method>
    <method name="CopyText">
      <arg direction="in" type="i" name="startPos"/>
      <arg direction="in" type="i" name="endPos"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.Value">
    <property access="read" type="d" name="MinimumValue"/>
    <property access="readwrite" type="d" name="CurrentValue"/>
    <method name="SetCurrentValue">
      <arg direction="in" type="d" name="value"/>
    </method>
  </interface>
)xml";

// The two ends of int feed the refusal rows with numbers on which sums such as end minus start or
// offset plus length would overflow, so a check has to compare before it calculates.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
// NaN compares false with every number, so a test written as "below the minimum or above the
// maximum" would let it by. The scroll bar rows send it both through the method and through the
// property.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The question box's text.
const char* const kQuestion = "Первый вопрос. Второй вопрос.";
// The same text as kQuestion, in the form the box's SetText takes, while kQuestion serves for
// counting. The two must be changed together: initTestCase compares the box's character count with
// the length of kQuestion.
constexpr AnsiLiteral kQuestionAnsi = "Первый вопрос. Второй вопрос."_ansi;

// Builds a method call that is judged but not sent. Service and path are the same for all rows, so
// the object a row is about comes from its own column and not from the message. The C++ type of
// each argument decides its D-Bus type: 0 is "i", 0u is "u", 50.0 is "d" and a string is "s". A
// dropped suffix therefore changes what a row tests.
QDBusMessage Call(const char* interface, const char* member, const QList<QVariant>& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral(":1.1"), QStringLiteral("/org/a11y/atspi/accessible/7"),
                                       QLatin1String(interface), QLatin1String(member));
    message.setArguments(arguments);
    return message;
}

// Wraps a value as the D-Bus type "v", which Properties.Set takes as its third argument. Without
// the wrapper a 100.0 would count as a plain "d" and the call would have the signature "ssd" in
// place of "ssv".
QVariant Variant(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

// The longest text the box takes at once, as the window sets it.
constexpr int kLongestInsertion = 4096;

// The objects the requests go to, in a shown window: the question box, another one hidden, a read-only
// one, a scroll bar going from 0 to 100 and a disabled one, and a button.
struct TObjects {
    // Declared first because members are initialised in the order of their declaration and the
    // ones below take window.get() as their parent. The window deletes its children, which is why
    // they are held by plain pointers.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TRichEdit* box = new TRichEdit(window.get());
    TRichEdit* hidden = new TRichEdit(window.get());
    TRichEdit* readOnly = new TRichEdit(window.get());
    QScrollBar* bar = new QScrollBar(Qt::Vertical, window.get());
    QScrollBar* disabledBar = new QScrollBar(Qt::Vertical, window.get());
    TButton* button = new TButton(window.get());

    // All three boxes get the same text and both scroll bars the same range. A request that is
    // accepted for one and refused for its twin therefore differs only in the state of the object,
    // not in its numbers.
    TObjects() {
        RegisterAccessibleControls();
        // The limit is set by a free function and not on one box, so it has to be in place before
        // a request is judged. The row for a text that is too long sends kLongestInsertion + 1, or
        // 4097, characters.
        platform::SetLongestAccessibleInsertion(kLongestInsertion);
        for (TRichEdit* edit : {box, hidden, readOnly}) edit->Lines->SetText(kQuestionAnsi);
        readOnly->setReadOnly(true);
        // Hidden explicitly before the window is shown: Qt shows the other children along with
        // their window but leaves one hidden this way as it is.
        hidden->hide();
        // The places are chosen by hand so that no visible control covers another and all of them
        // lie inside the 300 by 300 window.
        box->setGeometry(0, 0, 200, 100);
        readOnly->setGeometry(0, 100, 200, 100);
        bar->setGeometry(200, 0, 20, 100);
        disabledBar->setGeometry(220, 0, 20, 100);
        button->setGeometry(0, 200, 100, 30);
        for (QScrollBar* scroll : {bar, disabledBar}) scroll->setRange(0, 100);
        disabledBar->setEnabled(false);
        window->resize(300, 300);
        window->show();
    }

    // Turns the object column of a row into the live accessible object. A name that is not in the
    // list gives null, which the row "no such object" uses on purpose; a misspelt name in another
    // row would likewise reach the gate as no object.
    QAccessibleInterface* Named(const QString& name) const {
        // The cast on the button's branch gives the chain its type. QScrollBar* and TButton* have
        // no common type that the conditional operator would find by itself, while each converts
        // to QWidget*.
        QWidget* widget = name == QLatin1String("box")                   ? static_cast<QWidget*>(box)
                          : name == QLatin1String("hidden box")          ? hidden
                          : name == QLatin1String("read-only box")       ? readOnly
                          : name == QLatin1String("scroll bar")          ? bar
                          : name == QLatin1String("disabled scroll bar") ? disabledBar
                          : name == QLatin1String("button")              ? static_cast<QWidget*>(button)
                                                                         : nullptr;
        // Qt's accessibility cache owns the interface, so callers must not delete it.
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
};

}  // namespace

// Qt Test runs initTestCase first, then the data function once, then the test body for each row.
// The data function relies on this order, as it asks the live button for its number of actions.
class TestBusGate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void describesWhatTheBridgeDeclares();
    void checksEachRequestWhole_data();
    void checksEachRequestWhole();

private:
    // One set of widgets serves all rows, so a row that changed them would disturb the ones after
    // it.
    std::unique_ptr<TObjects> objects_;
};

// A failure here makes Qt Test skip the other test functions, so no row is judged against a window
// that did not appear or a box with another text.
void TestBusGate::initTestCase() {
    objects_ = std::make_unique<TObjects>();
    QVERIFY(QTest::qWaitForWindowExposed(objects_->window.get()));
    // The rows take their limits from the length of kQuestion, 29 UTF-16 units. This holds only if
    // the box reports the same count, with nothing added or lost when the text was set.
    QCOMPARE(QAccessible::queryAccessibleInterface(objects_->box)->textInterface()->characterCount(),
             QString::fromUtf8(kQuestion).size());
}

void TestBusGate::describesWhatTheBridgeDeclares() {
    // The text is a run of interface elements with no single element around them, so the parser
    // has to accept such a fragment.
    const TBusDescription description = DescribedObject(QString::fromLatin1(kIntrospection));
    const TBusInterface text = description.value(QStringLiteral("org.a11y.atspi.Text"));
    // Input arguments only, in their order; outputs between them do not count.
    QCOMPARE(text.methods.value(QStringLiteral("GetCharacterExtents")).Signature(), QStringLiteral("iu"));
    // Here the outputs "s", "i" and "i" follow the inputs, whereas in GetCharacterExtents above an
    // output stands between them. Both must come out as "iu".
    QCOMPARE(text.methods.value(QStringLiteral("GetTextAtOffset")).Signature(), QStringLiteral("iu"));
    QCOMPARE(text.properties.value(QStringLiteral("CharacterCount")).type, QStringLiteral("i"));
    QVERIFY(!text.properties.value(QStringLiteral("CharacterCount")).writable);
    QVERIFY(description.value(QStringLiteral("org.a11y.atspi.Value"))
                .properties.value(QStringLiteral("CurrentValue"))
                .writable);
    // The standard interfaces and the undeclared member readers ask for come with every object.
    const TBusInterface properties = description.value(QStringLiteral("org.freedesktop.DBus.Properties"));
    // kIntrospection declares no Properties interface, so these signatures are supplied by
    // DescribedObject itself. The Get, Set and GetAll rows below are measured against them.
    QCOMPARE(properties.methods.value(QStringLiteral("Set")).Signature(), QStringLiteral("ssv"));
    QCOMPARE(properties.methods.value(QStringLiteral("GetAll")).Signature(), QStringLiteral("s"));
    QVERIFY(description.value(QStringLiteral("org.freedesktop.DBus.Introspectable"))
                .methods.contains(QStringLiteral("Introspect")));
    QVERIFY(description.value(QStringLiteral("org.a11y.atspi.Accessible"))
                .methods.contains(QStringLiteral("GetInterfaces")));
    // Text that cannot be read gives an empty description, not a partial one: in the second case
    // the interface "x" has already been opened when the text breaks off, and it must not be kept.
    QVERIFY(platform::DescribedObject(QString()).isEmpty());
    QVERIFY(platform::DescribedObject(QStringLiteral("<interface name=\"x\"><method")).isEmpty());
}

// Each row holds a request, the name of its object for Named() and the expected answer. Accepted
// and refused rows often come in pairs on both sides of one limit, such as an offset of 29 against
// 30, so a limit moved by one fails a row.
void TestBusGate::checksEachRequestWhole_data() {
    QTest::addColumn<QDBusMessage>("message");
    QTest::addColumn<QString>("object");
    // The error the gate answers with, or NoError when the request goes on to the bridge.
    QTest::addColumn<QDBusError::ErrorType>("refusal");
    const char* accessible = "org.a11y.atspi.Accessible";
    const char* text = "org.a11y.atspi.Text";
    const char* editable = "org.a11y.atspi.EditableText";
    const char* value = "org.a11y.atspi.Value";
    const char* properties = "org.freedesktop.DBus.Properties";
    const QString box = QStringLiteral("box");
    // 29 for this text, counted in UTF-16 units and not in UTF-8 bytes. The cast matters: size()
    // is 64 bits wide on common platforms, and such an argument would not be the "i" the methods
    // declare.
    const int count = int(QString::fromUtf8(kQuestion).size());
    const auto pass = QDBusError::NoError;
    const auto range = QDBusError::InvalidArgs;

    // What a screen reader asks goes on.
    QTest::addRow("a word's extents") << Call(text, "GetRangeExtents", {3, 8, 0u}) << box << pass;
    // The end of a range is exclusive, so count itself is a valid end, while count + 1 is refused
    // further down.
    QTest::addRow("extents up to the end") << Call(text, "GetRangeExtents", {0, count, 0u}) << box << pass;
    QTest::addRow("extents to the end by -1") << Call(text, "GetRangeExtents", {0, -1, 0u}) << box << pass;
    QTest::addRow("the whole text") << Call(text, "GetText", {0, -1}) << box << pass;
    // An offset may equal count, the place behind the last character, though no character stands
    // there.
    QTest::addRow("the sentence at the end") << Call(text, "GetTextAtOffset", {count, 3u}) << box << pass;
    QTest::addRow("the line at -1") << Call(text, "GetTextAtOffset", {-1, 5u}) << box << pass;
    QTest::addRow("a character's extents in the window")
        << Call(text, "GetCharacterExtents", {count, 1u}) << box << pass;
    QTest::addRow("the first selection") << Call(text, "SetSelection", {0, 2, 5}) << box << pass;
    // Negative and large coordinates are ordinary requests that simply hit nothing. Only a number
    // beyond any screen, such as kMax in a later row, is refused.
    QTest::addRow("a point far off screen")
        << Call("org.a11y.atspi.Component", "GetAccessibleAtPoint", {-5000, 90000, 0u}) << box << pass;
    QTest::addRow("inserting a text whole")
        << Call(editable, "InsertText", {0, QStringLiteral("abc"), 3}) << box << pass;
    // The length may be shorter than the text: one character of three is asked for here. The
    // position -1 stands for the end, but -1 as a length is refused below.
    QTest::addRow("inserting at the end by -1")
        << Call(editable, "InsertText", {-1, QStringLiteral("abc"), 1}) << box << pass;
    // The first word and its space take offsets 0 to 6, so the second word starts at 7 and its six
    // letters end before 13.
    QTest::addRow("deleting a word") << Call(editable, "DeleteText", {7, 13}) << box << pass;
    QTest::addRow("copying the text") << Call(editable, "CopyText", {0, -1}) << box << pass;
    QTest::addRow("a scroll bar half way") << Call(value, "SetCurrentValue", {50.0}) << "scroll bar" << pass;
    // The property is a second way to the same value, so it has to meet the same range as
    // SetCurrentValue; the NaN row further down checks the refusing side. The QLatin1String
    // becomes a QString inside the variant and so counts as "s".
    QTest::addRow("a scroll bar's value as a property")
        << Call(properties, "Set", {QLatin1String(value), QStringLiteral("CurrentValue"), Variant(100.0)})
        << "scroll bar" << pass;
    QTest::addRow("a name") << Call(properties, "Get", {QLatin1String(accessible), QStringLiteral("Name")}) << box
                            << pass;
    // Read by Orca 51 of every object, answered by Qt 6.11's bridge without declaring them.
    for (const char* name : {"Locale", "AccessibleId"})
        QTest::addRow("the undeclared %s", name)
            << Call(properties, "Get", {QLatin1String(accessible), QLatin1String(name)}) << box << pass;
    QTest::addRow("all of the text's properties") << Call(properties, "GetAll", {QLatin1String(text)}) << box << pass;
    QTest::addRow("introspection") << Call("org.freedesktop.DBus.Introspectable", "Introspect", {}) << box << pass;

    // A member the object does not offer, or in another shape than declared.
    QTest::addRow("no argument") << Call(accessible, "GetChildAtIndex", {}) << box << QDBusError::InvalidSignature;
    // The signature "ii" stands against the declared "iiu". The numbers would be in range, so only
    // the shape can be the reason for the refusal.
    QTest::addRow("one argument short") << Call(text, "GetRangeExtents", {0, 5}) << box << QDBusError::InvalidSignature;
    QTest::addRow("one argument more") << Call(text, "GetText", {0, 5, 7}) << box << QDBusError::InvalidSignature;
    // Gives "ui" where "ii" is declared. The value 0 would fit either type, but the gate is
    // expected to compare types and not to convert.
    QTest::addRow("an unsigned for a signed") << Call(text, "GetText", {0u, 5}) << box << QDBusError::InvalidSignature;
    QTest::addRow("a value property's method without its value")
        << Call(value, "SetCurrentValue", {}) << "scroll bar" << QDBusError::InvalidSignature;
    QTest::addRow("an undeclared member") << Call(text, "GetTextAfterTheEnd", {0}) << box << QDBusError::UnknownMethod;
    QTest::addRow("an interface not offered")
        << Call("org.a11y.atspi.Table", "GetAccessibleAt", {0, 0}) << box << QDBusError::UnknownInterface;
    // GetText exists in the description, yet a call that names no interface is refused and the
    // member is not looked up across interfaces.
    QTest::addRow("no interface named") << Call("", "GetText", {0, 1}) << box << QDBusError::UnknownInterface;
    QTest::addRow("no such object") << Call(text, "GetText", {0, 1}) << "none" << QDBusError::UnknownObject;
    QTest::addRow("an argument the gate does not know") << Call(text, "ScrollSubstringTo", {0, 1u}) << box << range;
    // The seven arguments match the declared "iiiiuuu" and the numbers are small, so this method
    // is turned down as such, with an error of its own.
    QTest::addRow("bounded ranges") << Call(text, "GetBoundedRanges", {0, 0, 10, 10, 0u, 0u, 0u}) << box
                                    << QDBusError::NotSupported;

    // Every number against the object's own ranges.
    QTest::addRow("a child past the last") << Call(accessible, "GetChildAtIndex", {kMax}) << box << range;
    // -1 means the end for text offsets, but it has no such meaning for the index of a child.
    QTest::addRow("a child before the first") << Call(accessible, "GetChildAtIndex", {-1}) << box << range;
    // Read from the live button, so the two rows below stay on the limit if the button's actions
    // change: with n actions, n - 1 is accepted and n is refused.
    const int actions = int(objects_->Named(QStringLiteral("button"))->actionInterface()->actionNames().size());
    QTest::addRow("the last action") << Call("org.a11y.atspi.Action", "DoAction", {actions - 1}) << "button" << pass;
    QTest::addRow("an action past the last")
        << Call("org.a11y.atspi.Action", "DoAction", {actions}) << "button" << range;
    QTest::addRow("the sentence one past the end") << Call(text, "GetTextAtOffset", {count + 1, 3u}) << box << range;
    // Only -1 has a special meaning; other negative offsets are out of range.
    QTest::addRow("an offset of -2") << Call(text, "GetTextAtOffset", {-2, 0u}) << box << range;
    QTest::addRow("no such boundary") << Call(text, "GetTextAtOffset", {0, 7u}) << box << range;
    QTest::addRow("no such coordinate type") << Call(text, "GetCharacterExtents", {0, 3u}) << box << range;
    // The end -1 is valid by itself, but it must not excuse the start, which is checked as well.
    QTest::addRow("extents from INT_MIN to the end by -1")
        << Call(text, "GetRangeExtents", {kMin, -1, 0u}) << box << range;
    QTest::addRow("extents one past the end") << Call(text, "GetRangeExtents", {0, count + 1, 0u}) << box << range;
    // Both offsets lie within the text. The range is refused because 8 comes after 3, and it is
    // not turned round.
    QTest::addRow("extents of a reversed range") << Call(text, "GetRangeExtents", {8, 3, 0u}) << box << range;
    // Accepted although the box has no selection: index 0 may be asked for without looking at the
    // count first, while index 1 is refused in the next row.
    QTest::addRow("the first selection, asked uncounted") << Call(text, "GetSelection", {0}) << box << pass;
    QTest::addRow("a second selection asked where there is none") << Call(text, "GetSelection", {1}) << box << range;
    QTest::addRow("a second selection where there is none") << Call(text, "SetSelection", {1, 2, 5}) << box << range;
    QTest::addRow("a point past any screen")
        << Call("org.a11y.atspi.Component", "GetAccessibleAtPoint", {kMax, 0, 0u}) << box << range;
    QTest::addRow("deleting from INT_MIN") << Call(editable, "DeleteText", {0, kMin}) << box << range;
    QTest::addRow("deleting past the end") << Call(editable, "DeleteText", {5, 1000000000}) << box << range;
    QTest::addRow("cutting backwards") << Call(editable, "DeleteText", {1, -2}) << box << range;
    QTest::addRow("copying past the end") << Call(editable, "CopyText", {0, 1000000000}) << box << range;
    QTest::addRow("a length past the inserted text")
        << Call(editable, "InsertText", {0, QStringLiteral("x"), kMax}) << box << range;
    QTest::addRow("a negative length") << Call(editable, "InsertText", {0, QStringLiteral("x"), -1}) << box << range;
    // Only one character is to be inserted, but the limit applies to the text as sent, here 4097
    // characters against 4096.
    QTest::addRow("a text longer than the box takes at once")
        << Call(editable, "InsertText", {0, QString(kLongestInsertion + 1, QLatin1Char('x')), 1}) << box << range;
    // 100.5 and -0.5 would become 100 and 0 if cut to int before the check, and so pass. The
    // comparison with 0 to 100 must therefore be made on the double itself. The huge and infinite
    // values do not fit an int at all.
    for (const double number : {kNaN, kInf, -kInf, 1e308, -1e308, 100.5, -0.5})
        QTest::addRow("a scroll bar set to %g", number)
            << Call(value, "SetCurrentValue", {number}) << "scroll bar" << range;
    QTest::addRow("a scroll bar set to NaN as a property")
        << Call(properties, "Set", {QLatin1String(value), QStringLiteral("CurrentValue"), Variant(kNaN)})
        << "scroll bar" << range;

    // Nothing the candidate could not do: hidden, disabled and read-only objects stay as they are.
    QTest::addRow("inserting into a hidden box")
        << Call(editable, "InsertText", {0, QStringLiteral("x"), 1}) << "hidden box" << QDBusError::AccessDenied;
    // 0 to 1 is a valid range in the 29 characters, so only the box being read-only can cause the
    // refusal.
    QTest::addRow("deleting from a read-only box")
        << Call(editable, "DeleteText", {0, 1}) << "read-only box" << QDBusError::AccessDenied;
    // 50.0 is accepted for the enabled bar with the same range. The answer expected here is
    // InvalidArgs, unlike the AccessDenied of the boxes above.
    QTest::addRow("moving a disabled scroll bar")
        << Call(value, "SetCurrentValue", {50.0}) << "disabled scroll bar" << range;

    // Properties: declared ones only, set only where they may be, with a value of their type.
    QTest::addRow("all properties of no interface")
        << Call(properties, "GetAll", {QString()}) << box << QDBusError::UnknownInterface;
    // The description does contain this interface, as the test above shows, but its members are
    // methods for reaching properties and it is not itself a target for GetAll.
    QTest::addRow("all properties of Properties")
        << Call(properties, "GetAll", {QLatin1String(properties)}) << box << QDBusError::UnknownInterface;
    QTest::addRow("GetAll without an interface")
        << Call(properties, "GetAll", {}) << box << QDBusError::InvalidSignature;
    // Reading Locale is accepted above although it is undeclared; that exception does not extend
    // to setting it.
    QTest::addRow("the undeclared Locale set")
        << Call(properties, "Set", {QLatin1String(accessible), QStringLiteral("Locale"), Variant(QStringLiteral("x"))})
        << box << QDBusError::UnknownProperty;
    // The exception is also tied to the Accessible interface, so the same name under Text is
    // unknown.
    QTest::addRow("Locale of another interface")
        << Call(properties, "Get", {QLatin1String(text), QStringLiteral("Locale")}) << box
        << QDBusError::UnknownProperty;
    // The description has a method GetChildAtIndex; its name without the "Get" must not be taken
    // for a property.
    QTest::addRow("a method read as a property")
        << Call(properties, "Get", {QLatin1String(accessible), QStringLiteral("ChildAtIndex")}) << box
        << QDBusError::UnknownProperty;
    QTest::addRow("a property of an interface not offered")
        << Call(properties, "Get", {QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NRows")}) << box
        << QDBusError::UnknownInterface;
    // Name is declared as a string and the value is a string, so the type fits and the declared
    // access alone decides.
    QTest::addRow("setting a read-only property")
        << Call(properties, "Set", {QLatin1String(accessible), QStringLiteral("Name"), Variant(QStringLiteral("x"))})
        << box << QDBusError::PropertyReadOnly;
    // The call as a whole has the right signature, "ssv", so the type inside the variant has to be
    // checked too: Variant(50) holds an "i" where CurrentValue is a "d".
    QTest::addRow("a value of the wrong type")
        << Call(properties, "Set", {QLatin1String(value), QStringLiteral("CurrentValue"), Variant(50)}) << "scroll bar"
        << QDBusError::InvalidSignature;
    QTest::addRow("a value property's setter without its value")
        << Call(properties, "Set", {QLatin1String(value), QStringLiteral("CurrentValue")}) << "scroll bar"
        << QDBusError::InvalidSignature;
}

// Judges one row. The same description is used whatever the object is, so differences between
// objects come from the live interface that Named() returns, which is null for "none".
void TestBusGate::checksEachRequestWhole() {
    QFETCH(QDBusMessage, message);
    QFETCH(QString, object);
    QFETCH(QDBusError::ErrorType, refusal);
    const TBusDescription description = DescribedObject(QString::fromLatin1(kIntrospection));
    // Taken before the call to be compared after it. Accepted rows such as "deleting a word" would
    // change this text if the gate carried the request out itself.
    const QString before = objects_->box->toPlainText();
    const QDBusError answer = platform::RefusalOfBusRequest(message, description, objects_->Named(object));
    QVERIFY2(
        answer.type() == refusal,
        qPrintable(QStringLiteral("answered %1 (%2)").arg(QDBusError::errorString(answer.type()), answer.message())));
    // The gate only judges: the bridge acts on what it lets through.
    QCOMPARE(objects_->box->toPlainText(), before);
}

KOMPTEST_MAIN(TestBusGate)
#include "tst_busgate.moc"
