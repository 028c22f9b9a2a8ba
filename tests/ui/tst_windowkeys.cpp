// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keys desktops bind to a window's menu, read from the window managers' own settings as Debian installs
// them, pressed on every control that takes the focus during a test, each followed by the keys that follow
// it by habit (Escape to leave the menu, the key once more): nothing of the test changes.

#include "support/Answers.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "testdata/TestStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// A key as the settings write it: openbox's "A-space", GLib's and Xfce's "<Alt>space".
QKeyCombination FromSettings(QString text) {
    // Modifiers are cut off the front one by one, whichever notation is used, and what remains is
    // the key. "<Primary><Alt>space" gives the parts Primary and Alt and leaves "space", which
    // becomes Ctrl+Alt+Space.
    QStringList parts;
    static const QRegularExpression glib(QStringLiteral("^<(\\w+)>"));
    for (QRegularExpressionMatch m = glib.match(text); m.hasMatch(); m = glib.match(text)) {
        parts << m.captured(1);
        text.remove(0, m.capturedLength());
    }
    // The lookahead wants at least one character after the dash, so the text is never used up as
    // modifiers with no key left.
    static const QRegularExpression openbox(QStringLiteral("^([ACSWM])-(?=.)"));
    static const QHash<QString, QString> openboxModifiers{
        {"A", "Alt"}, {"C", "Control"}, {"S", "Shift"}, {"W", "Super"}, {"M", "Meta"}};
    for (QRegularExpressionMatch m = openbox.match(text); m.hasMatch(); m = openbox.match(text)) {
        parts << openboxModifiers.value(m.captured(1));
        text.remove(0, m.capturedLength());
    }
    // Qt's portable names differ: Control and Primary are both Ctrl there, and the Super key is
    // called Meta.
    QStringList qt;
    for (const QString& part : parts)
        qt << (part == QLatin1String("Control") || part == QLatin1String("Primary") ? QStringLiteral("Ctrl")
               : part == QLatin1String("Super")                                     ? QStringLiteral("Meta")
                                                                                    : part);
    qt << (text == QLatin1String("space") ? QStringLiteral("Space") : text);
    const QKeySequence sequence(qt.join(u'+'), QKeySequence::PortableText);
    // Text that gives an empty sequence has no first element to read, so a default combination is
    // returned instead.
    return sequence.isEmpty() ? QKeyCombination() : sequence[0];
}

// A settings file with the window menu keys found in it. The list stays empty when the file cannot
// be opened or binds no such key.
struct Source {
    QString file;
    QList<QKeyCombination> keys;
};

// openbox: every keybind whose action shows the client menu.
Source Openbox() {
    Source source{QStringLiteral("/etc/xdg/openbox/rc.xml"), {}};
    QFile file(source.file);
    if (!file.open(QIODevice::ReadOnly)) return source;
    QXmlStreamReader xml(&file);
    // The menu element comes inside the action, which is inside the keybind, so the key and the
    // ShowMenu flag are carried along until it is reached.
    QString key;
    bool showMenu = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("keybind")) {
            key = xml.attributes().value(QLatin1String("key")).toString();
            showMenu = false;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("action")) {
            // Stays set for the rest of the keybind once one of its actions shows a menu.
            showMenu = showMenu || xml.attributes().value(QLatin1String("name")) == QLatin1String("ShowMenu");
        } else if (xml.isStartElement() && xml.name() == QLatin1String("menu") && showMenu && !key.isEmpty()) {
            // ShowMenu opens other menus too, so the element's text decides whether this is the
            // window's own.
            if (xml.readElementText() == QLatin1String("client-menu")) source.keys << FromSettings(key);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("keybind")) {
            // With the key cleared, a menu element outside any keybind adds nothing.
            key.clear();
        }
    }
    return source;
}

// GNOME's mutter and metacity (gsettings-desktop-schemas), and any other window manager's schema installed
// with the same key (MATE's marco, Cinnamon's muffin): the default of activate-window-menu.
QList<Source> Schemas() {
    QList<Source> sources;
    const QDir dir(QStringLiteral("/usr/share/glib-2.0/schemas"));
    for (const QString& name : dir.entryList({QStringLiteral("*.gschema.xml")})) {
        QFile file(dir.filePath(name));
        // An unreadable schema is passed over, as the folder holds schemas of many programs.
        if (!file.open(QIODevice::ReadOnly)) continue;
        QXmlStreamReader xml(&file);
        Source source{file.fileName(), {}};
        // Set anew at each key element, so a default counts only if it belongs to the key just
        // opened.
        bool menuKey = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("key"))
                menuKey = xml.attributes().value(QLatin1String("name")) == QLatin1String("activate-window-menu");
            if (xml.isStartElement() && xml.name() == QLatin1String("default") && menuKey) {
                static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
                // The default is a list written as text, such as ['<Alt>space'], and each quoted
                // entry is one key; an empty list gives none.
                for (const QRegularExpressionMatch& m : quoted.globalMatch(xml.readElementText()))
                    source.keys << FromSettings(m.captured(1));
            }
        }
        // Most programs have no such key, so a schema without one is dropped here and does not
        // reach the check that every source names a key.
        if (!source.keys.isEmpty()) sources << source;
    }
    return sources;
}

// xfwm4: the shortcut whose value is popup_menu_key in Xfce's default shortcuts (libxfce4ui-common).
Source Xfce() {
    Source source{QStringLiteral("/etc/xdg/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml"), {}};
    QFile file(source.file);
    if (!file.open(QIODevice::ReadOnly)) return source;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        // In this file the property's name is the shortcut and its value is the action, so the
        // match is on the value and the key is read from the name.
        if (xml.isStartElement() && xml.name() == QLatin1String("property") &&
            xml.attributes().value(QLatin1String("value")) == QLatin1String("popup_menu_key"))
            source.keys << FromSettings(xml.attributes().value(QLatin1String("name")).toString());
    }
    return source;
}

// What must stay the same across a key press. The defaulted comparison covers all the members, so
// a field added here is compared without further changes.
struct Snapshot {
    QStringList answers;
    int current = 0;
    bool resultShown = false, testShown = false;
    QString question;
    QWidget* focus = nullptr;
    bool operator==(const Snapshot&) const = default;
};

// The answers are copied as text, so later changes to the store do not reach an earlier snapshot.
// The focus is kept as a pointer and means the same control, not a similar one.
Snapshot Take(const TestWindow& window) {
    Snapshot s{{},
               testdata::CurrentQuestion,
               window->Lab2->isVisible(),
               window->Panel2->isVisible(),
               window->RichEdit1->toPlainText(),
               QApplication::focusWidget()};
    for (int i = 0; i < testdata::GivenAnswers->Count(); ++i)
        s.answers << vcl::ToQString(testdata::GivenAnswers->Strings(i));
    return s;
}

// Sends the event straight to the control, as if the desktop had not taken the key for its menu.
// Space carries its text, as a real key press does.
void Press(QWidget* to, QKeyCombination key, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(),
                    key.key() == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
    QApplication::sendEvent(to, &press);
}

void Release(QWidget* to, QKeyCombination key) {
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(),
                      key.key() == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(to, &release);
}

}  // namespace

class TestWindowKeys : public QObject {
    Q_OBJECT

private slots:
    void windowMenuKeysDoNothing_data();
    void windowMenuKeysDoNothing();
};

void TestWindowKeys::windowMenuKeysDoNothing_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("follow");
    QList<Source> sources{Openbox(), Xfce()};
    sources += Schemas();
    // KWin's Window Operations Menu: a default built into KWin, in no file it installs.
    sources << Source{QStringLiteral("kwin (built in)"), {QKeyCombination(Qt::AltModifier, Qt::Key_F3)}};
    // Each key once, named with every file that binds it.
    QMap<QString, std::pair<QKeyCombination, QStringList>> named;
    for (const Source& source : sources) {
        // A missing settings file fails the test instead of quietly leaving fewer keys to try.
        QVERIFY2(!source.keys.isEmpty(), qPrintable(source.file + QStringLiteral(" names no window menu key")));
        for (const QKeyCombination key : source.keys) {
            QVERIFY2(key.key() != Qt::Key(0), qPrintable(source.file));
            // Qt's own spelling is the map key, so openbox's "A-space" and a schema's "<Alt>space"
            // meet in one entry, "Alt+Space", which lists both files.
            auto& [combination, files] = named[QKeySequence(key).toString()];
            combination = key;
            files << QFileInfo(source.file).fileName();
        }
    }
    // Each key gets four rows, one for each thing that may follow it.
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        for (const char* follow : {"Escape", "again", "held", "Alt let go first"})
            QTest::addRow("%s (%s), then %s", qPrintable(it.key()), qPrintable(it->second.join(u',')), follow)
                << it->first << QString::fromLatin1(follow);
    // Makes sure the reading above found the most usual of these keys, whatever else is installed.
    QVERIFY(named.contains(QStringLiteral("Alt+Space")));
}

void TestWindowKeys::windowMenuKeysDoNothing() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, follow);
    TestWindow window;
    window.Start(1);
    // Every question shown (the result button takes the focus too), question 5 left unanswered and shown.
    std::array<int, testdata::QuestionCount> options = AnswersScoring(1, 20);
    // Index 4 is question 5; its zero leaves it unanswered, so a Space that picked an option would
    // show up in the answers.
    options[4] = 0;
    window.AnswerAll(options);
    window.Show(5);
    // Every control the focus reaches with Tab.
    QList<QWidget*> stops;
    // Follows the focus chain, which is a ring, and ends when it meets a stop already collected.
    for (QWidget* w = QApplication::focusWidget(); w && !stops.contains(w); w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) stops << w;
    // Guards against a walk that finds next to nothing and lets the loop below pass without
    // testing much.
    QVERIFY(stops.size() >= 4);
    for (QWidget* stop : stops) {
        // The focus is part of the snapshot, so it has to be moved before the snapshot is taken.
        stop->setFocus(Qt::TabFocusReason);
        const Snapshot before = Take(window);
        // Holds all the key's modifiers, not just Alt.
        const Qt::KeyboardModifiers alt = key.keyboardModifiers();
        Press(stop, key);
        // A held key arrives as pairs of release and repeated press. Five pairs follow the first
        // press, and the last release comes below.
        if (follow == QLatin1String("held"))
            for (int i = 0; i < 5; ++i) {
                Release(stop, key);
                Press(stop, key, true);
            }
        // With the modifier up first, the release arrives as a plain key: Alt+Space ends in the
        // release of an ordinary Space, which must not press a button or pick an option.
        if (follow == QLatin1String("Alt let go first"))
            Release(stop, QKeyCombination(key.keyboardModifiers() & ~alt, key.key()));
        else
            Release(stop, key);
        // Goes to whatever has the focus now, as the candidate's next key would, even if the first
        // key moved it.
        if (follow == QLatin1String("Escape")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (follow == QLatin1String("again")) QTest::keyClick(QApplication::focusWidget(), key.key(), alt);
        // The same window serves all the stops, so the message names the control at which the test
        // first changed.
        QVERIFY2(Take(window) == before, qPrintable(stop->objectName()));
    }
}

KOMPTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
