// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The component layer on its own: the classic behaviour it gives Qt widgets.

#include "support/TestMain.h"
#include "vcl/Classes.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGlyphRun>
#include <QMenu>
#include <QMimeData>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextLayout>

#include <memory>

using namespace vcl;

namespace {

// Four radio buttons in a group box on a shown window, with a count of each one's click handler.
struct RadioGroup {
    // The group is a child of the window and the buttons are children of the group, so destroying
    // the window frees them all. Members are initialized in the order they are declared, and group
    // uses window.get(), so the window has to stay first.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TGroupBox* group = new TGroupBox(window.get());
    std::array<TRadioButton*, 4> buttons{};
    // Indexed from 0, while order and Checked() number the options from 1: a click on buttons[2]
    // raises clicks[2] and adds 3 to order.
    std::array<int, 4> clicks{};
    std::vector<int> order;  // option numbers in the order their handlers ran

    // Each handler captures this, so an instance must not be moved after construction; the tests
    // keep it as a local variable. The index k is captured by value because the loop variable no
    // longer exists when a handler runs.
    RadioGroup() {
        window->resize(600, 300);
        group->SetBounds(10, 10, 560, 260);
        for (int k = 0; k < 4; ++k) {
            buttons[k] = new TRadioButton(group);
            // The tops lie at 30, 80, 130 and 180 and each button is 40 high, so none overlap and
            // the last one ends at 220, inside the group's 260.
            buttons[k]->SetBounds(16, 30 + 50 * k, 500, 40);
            buttons[k]->SetCaption(IntToStr(k + 1));
            buttons[k]->OnClick = [this, k](TObject*) {
                ++clicks[k];
                order.push_back(k + 1);
            };
        }
        window->show();
    }
    // Returns 1 to 4 for a single checked option, 0 for none and -1 for several, so one comparison
    // covers both the choice and its exclusiveness. If options 1 and 3 were checked, checked would
    // go from 0 to 1 and then to -1. Since -1 counts as true, a third checked option would leave
    // it at -1.
    int Checked() const {
        int checked = 0;
        for (int k = 0; k < 4; ++k)
            if (buttons[k]->Checked()) checked = checked ? -1 : k + 1;
        return checked;
    }
};

}  // namespace

// Qt Test runs these slots in the order they are declared, and a slot ending in _data supplies the
// rows for the slot of the same name without the ending. All of them share one process, with its
// Application object, clipboard and font substitutes, so a test that changes the error hook or the
// substitutes puts them back. The form tests come last: closing the main form leaves Application
// terminated for whatever would follow.
class TestVcl : public QObject {
    Q_OBJECT

private slots:
    void radioCheckedByCodeRunsItsHandlerOnce();
    void radioUncheckedByCodeRunsNothingAndAllCanBeUnchecked();
    void radioUserClickAnywhereInBounds_data();
    void radioUserClickAnywhereInBounds();
    void radioArrowKeyMovesTheCheckAndRunsTheHandler();
    void radioInDisabledGroupIgnoresTheUserButNotCode();
    void radioCaptionWrapsInsideItsWidth();

    void stringListKeepsOrderAndDuplicates();
    void stringListRefusesBadIndex_data();
    void stringListRefusesBadIndex();

    void errorInHandlerIsShownAndTheNextEventHandled();

    void timerRestartsOnEnableAndCancelsOnDisable();

    void longTimeFormat_data();
    void longTimeFormat();
    void longTimeFormatInEveryLocale_data();
    void longTimeFormatInEveryLocale();

    void literalsAgreeWithTheCodec();
    void russianLettersShowWhateverTheSubstitute_data();
    void russianLettersShowWhateverTheSubstitute();
    void charactersTheCodePageLacksBecomeQuestionMarks_data();
    void charactersTheCodePageLacksBecomeQuestionMarks();

    void panelClick_data();
    void panelClick();
    void panelRowKeyboard();
    void clientAlignmentFollowsTheParent();
    void labelSizesItselfAndLiesBeneathSiblings();
    void richEditLinesKeepTextExactly();
    void richEditPaste_data();
    void richEditPaste();
    void richEditContextMenuReadsRussian();
    void heldKeyPressesOnce_data();
    void heldKeyPressesOnce();
    void unseenControlTakesNothing_data();
    void unseenControlTakesNothing();

    void formActivationRunsOncePerRun();
    void formCloseActionDecides();
};

void TestVcl::radioCheckedByCodeRunsItsHandlerOnce() {
    RadioGroup g;
    g.buttons[2]->SetChecked(true);
    // The handler ran inside the call, once.
    QCOMPARE(g.clicks, (std::array<int, 4>{0, 0, 1, 0}));
    g.buttons[2]->SetChecked(true);  // already checked: nothing
    QCOMPARE(g.clicks[2], 1);
    // Option 3 loses its check here, and that must be silent: order gains a 1 but no second 3.
    g.buttons[0]->SetChecked(true);
    QCOMPARE(g.Checked(), 1);
    QCOMPARE(g.order, (std::vector<int>{3, 1}));
}

void TestVcl::radioUncheckedByCodeRunsNothingAndAllCanBeUnchecked() {
    RadioGroup g;
    g.buttons[1]->SetChecked(true);
    // In an exclusive group a plain Qt radio button ignores setChecked(false) when it holds the
    // check, so reaching the state with nothing checked needs the control's own handling. The loop
    // also unchecks three buttons that were not checked. None of the four calls may reach a
    // handler, which leaves only the 2 from the line above in order.
    for (TRadioButton* b : g.buttons) b->SetChecked(false);
    QCOMPARE(g.Checked(), 0);
    QCOMPARE(g.order, (std::vector<int>{2}));
    // The group is still exclusive afterwards.
    g.buttons[3]->SetChecked(true);
    // Options 4 and 1 are checked one after the other. Had the group stopped being exclusive while
    // it was emptied, both would stay checked and Checked() would return -1.
    g.buttons[0]->SetChecked(true);
    QCOMPARE(g.Checked(), 1);
}

// The points are in the button's own coordinates. It is 500 wide and 40 high, so 495 and 39 fall
// just inside its edges, well away from the indicator and a one-digit caption.
void TestVcl::radioUserClickAnywhereInBounds_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addRow("on the indicator") << QPoint(8, 20);
    QTest::addRow("far right, past the caption") << QPoint(495, 20);
    QTest::addRow("bottom edge") << QPoint(250, 39);
}

void TestVcl::radioUserClickAnywhereInBounds() {
    QFETCH(QPoint, at);
    RadioGroup g;
    g.buttons[0]->SetChecked(true);
    // The check by code ran the handler of option 1. Its entry is dropped so that the comparisons
    // below see user clicks alone.
    g.order.clear();
    QTest::mouseClick(g.buttons[1], Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(g.Checked(), 2);
    QCOMPARE(g.order, (std::vector<int>{2}));
    // A second click on the checked button runs nothing: it does not change.
    QTest::mouseClick(g.buttons[1], Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(g.order, (std::vector<int>{2}));
}

void TestVcl::radioArrowKeyMovesTheCheckAndRunsTheHandler() {
    RadioGroup g;
    // QApplication::focusWidget() is null while no window is active, and the key presses below are
    // sent to whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(g.window.get()));
    QTest::mouseClick(g.buttons[1], Qt::LeftButton);
    g.buttons[1]->setFocus();
    QTest::keyClick(g.buttons[1], Qt::Key_Down);
    QCOMPARE(g.Checked(), 3);
    // The arrow moved the focus together with the check, so the next key must go to the button
    // that has the focus now and no longer to buttons[1].
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(g.Checked(), 1);
    // The mouse click accounts for the first 2, Down for the 3, and the two Ups for 2 and 1. Each
    // step runs the handler of the newly checked option only.
    QCOMPARE(g.order, (std::vector<int>{2, 3, 2, 1}));
}

void TestVcl::radioInDisabledGroupIgnoresTheUserButNotCode() {
    RadioGroup g;
    g.group->SetEnabled(false);
    QTest::mouseClick(g.buttons[0], Qt::LeftButton);
    QCOMPARE(g.Checked(), 0);
    // In Qt a disabled parent makes isEnabled() false for its children as well. Enabled()
    // therefore has to answer from the button's own setting, or it would be false here.
    QVERIFY(g.buttons[0]->Enabled());  // its own flag is untouched
    g.buttons[3]->SetChecked(true);
    QCOMPARE(g.Checked(), 4);
    QCOMPARE(g.order, (std::vector<int>{4}));
}

void TestVcl::radioCaptionWrapsInsideItsWidth() {
    // Rows of the button's picture that hold any dark (text) pixel, right of the indicator.
    const auto inkedRows = [](TRadioButton* button) {
        // grab() renders the widget into a picture even though the window is never shown. The scan
        // begins at x 30 to keep the indicator out of the count, and the break makes a row count
        // once however many dark pixels it has.
        const QImage image = button->grab().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 30; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    ++rows;
                    break;
                }
        return rows;
    };
    QWidget window;
    auto* button = new TRadioButton(&window);
    button->SetFont({16, true});
    button->SetBounds(0, 0, 300, 40);
    button->SetCaption("Короткий"_ansi);
    const int oneLine = inkedRows(button);
    button->SetCaption("Длинный вариант ответа, который не помещается в одну строку кнопки"_ansi);
    const int wrapped = inkedRows(button);
    // More than 5 rows proves that the short caption was drawn, since two blank pictures would
    // otherwise prove nothing. A second line of text must then add over half as many rows: if the
    // short caption inks 12 rows, 12 * 3 / 2 is 18 and the long one needs at least 19. Both counts
    // are printed on failure because they depend on the font in use.
    QVERIFY2(oneLine > 5 && wrapped > oneLine * 3 / 2, qPrintable(QStringLiteral("%1 %2").arg(oneLine).arg(wrapped)));
}

void TestVcl::stringListKeepsOrderAndDuplicates() {
    TStringList list;
    QCOMPARE(list.Add("a"_ansi), 0);
    QCOMPARE(list.Add("b"_ansi), 1);
    // Add returns the index of the new entry. Getting 2 and not 0 shows that an equal text is
    // stored again and is not matched with the first one.
    QCOMPARE(list.Add("a"_ansi), 2);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Strings(0), "a"_ansi);
    QCOMPARE(list.Strings(1), "b"_ansi);
    QCOMPARE(list.Strings(2), "a"_ansi);
    list.SetStrings(1, "c"_ansi);
    // The write replaced the entry in place.
    QCOMPARE(list.Strings(1), "c"_ansi);
    list.Clear();
    QCOMPARE(list.Count(), 0);
}

// The list under test holds three entries, so -1 and 3 are the nearest indexes outside it on
// either side. 3 is tried for both reading and writing because a write at Count must not work as
// an append.
void TestVcl::stringListRefusesBadIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("write");
    QTest::addRow("read -1") << -1 << false;
    QTest::addRow("read Count") << 3 << false;
    QTest::addRow("write Count") << 3 << true;
    QTest::addRow("write 24") << 24 << true;
}

void TestVcl::stringListRefusesBadIndex() {
    QFETCH(int, index);
    QFETCH(bool, write);
    TStringList list;
    for (int i = 0; i < 3; ++i) list.Add(IntToStr(i));
    try {
        if (write)
            list.SetStrings(index, "x"_ansi);
        else
            (void)list.Strings(index);
        // Reached only if the call came back without throwing. QFAIL then records the failure and
        // returns, so the checks below are skipped.
        QFAIL("no error");
    } catch (const EStringListError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    // A refused access must leave the list untouched. The entries were filled with their own index
    // as text, which makes a shifted or overwritten one easy to see.
    QCOMPARE(list.Count(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(list.Strings(i), IntToStr(i));
}

void TestVcl::errorInHandlerIsShownAndTheNextEventHandled() {
    QStringList shown;
    // The hook collects messages in the local list by reference. It replaces whatever would
    // otherwise present the error, so the test can go on without a user.
    Application->OnShowException = [&](const QString& message) { shown << message; };
    QWidget window;
    auto* button = new TButton(&window);
    button->SetBounds(0, 0, 100, 30);
    TStringList list;
    int runs = 0;
    // Exceptions must not travel through Qt's event delivery. The component layer has to catch
    // them around the handler and pass the text to OnShowException; the second click and the timer
    // then show that events are still handled.
    button->OnClick = [&](TObject*) {
        ++runs;
        (void)list.Strings(runs);  // fails every time: the list is empty
    };
    TTimer timer(&window);
    timer.OnTimer = [&](TObject*) { throw Exception("Timer failed"); };
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // No event loop runs between this call and the comparisons, so the timer's handler has to run,
    // and its exception has to be caught, before Fire() returns.
    timer.Fire();
    // Taken off before shown goes out of scope, as Application outlives this test and a later
    // error would write to a destroyed list.
    Application->OnShowException = nullptr;
    QCOMPARE(runs, 2);
    // The index equals the number of the click, 1 and then 2, which tells the two reports apart.
    // The shown texts end in a full stop that is not part of the exception's own text, as the
    // message comparison in stringListRefusesBadIndex shows.
    QCOMPARE(shown, (QStringList{"List index out of bounds (1).", "List index out of bounds (2).", "Timer failed."}));
}

void TestVcl::timerRestartsOnEnableAndCancelsOnDisable() {
    TTimer timer(nullptr);
    int fired = 0;
    timer.OnTimer = [&](TObject*) { ++fired; };
    timer.SetInterval(200);
    QVERIFY(!timer.Running());  // a new timer is stopped
    timer.SetEnabled(true);
    QVERIFY(timer.Running());
    QTest::qWait(100);
    timer.SetEnabled(true);  // the state it has: no restart
    // About 100 of the 200 ms have passed, so about 100 remain; a restart would have brought the
    // value back to nearly 200. The extra 10 ms allow for coarse timers.
    QVERIFY2(timer.RemainingTime() <= 110, qPrintable(QString::number(timer.RemainingTime())));
    timer.SetEnabled(false);
    QCOMPARE(timer.RemainingTime(), -1);
    // Longer than the whole interval, so an event that survived the disabling would have raised
    // fired by now.
    QTest::qWait(250);
    QCOMPARE(fired, 0);  // the pending event was cancelled
    timer.SetEnabled(true);
    // The first run was stopped with about 100 ms left. A value above 150 shows that the timer
    // starts afresh and does not resume that remainder.
    QVERIFY(timer.RemainingTime() > 150);  // a full interval again
    QElapsedTimer clock;
    clock.start();
    // Keeps the event loop running until the handler has run once. The limit of 2000 ms is
    // generous for a busy machine, while the check after it makes sure the event did not come
    // early, with 10 ms of tolerance.
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 2000);
    QVERIFY(clock.elapsed() >= 190);
}

// Each row gives a locale, the seconds since midnight and the text expected. 754 is 12 minutes and
// 34 seconds, so the hour is 0 or, on a 12-hour clock, 12. 46354 is 12 * 3600 + 52 * 60 + 34,
// shortly before one in the afternoon, where the hour is again 12 but the marker changes.
void TestVcl::longTimeFormat_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::addRow("ru_RU 12:34") << "ru_RU" << 754.0 << "00:12:34";
    QTest::addRow("en_US 12:34 is just after midnight") << "en_US" << 754.0 << "12:12:34 AM";
    QTest::addRow("C") << "C" << 754.0 << "00:12:34";
    QTest::addRow("ru_RU 30 minutes") << "ru_RU" << 1800.0 << "00:30:00";
    QTest::addRow("fraction dropped") << "ru_RU" << 753.7 << "00:12:33";
    // Seconds reach FormatTime as a fraction of a day, and such a division can leave a whole
    // second slightly short. Plain truncation would then show one second too few. This row is
    // 0.0004 short of 754 and must round up, while the 0.7 in the row above is a real fraction and
    // is cut off.
    QTest::addRow("a hair below a second rounds to it") << "ru_RU" << 753.9996 << "00:12:34";
    QTest::addRow("ru_RU 6 minutes") << "ru_RU" << 360.0 << "00:06:00";
    QTest::addRow("be_BY: the comma before the zone goes") << "be_BY" << 2.0 << "00:00:02";
    QTest::addRow("mn_MN: the brackets round the zone go") << "mn_MN" << 2.0 << "00:00:02";
    QTest::addRow("es_ES: the brackets round the zone go") << "es_ES" << 754.0 << "0:12:34";
    QTest::addRow("bg_BG: the hour mark is the format's own") << "bg_BG" << 2.0 << "0:00:02 ч.";
    QTest::addRow("sq_AL: the comma after the marker goes") << "sq_AL" << 754.0 << "12:12:34 E PARADITES";
    QTest::addRow("zh_CN: the zone in front goes") << "zh_CN" << 754.0 << "00:12:34";
    // The size of the value is formatted as a time and the sign is put in front. Wrapping round
    // midnight would give 23:59:30 instead.
    QTest::addRow("negative: shown with its sign, not wrapped") << "ru_RU" << -30.0 << "-00:00:30";
    // What Windows-1251 lacks: the locale's digits become ASCII ones, its day-period words AM and PM, unit
    // words between the numbers colons.
    QTest::addRow("ar_EG: ASCII digits, AM for its marker") << "ar_EG" << 754.0 << "12:12:34 AM";
    QTest::addRow("ar_EG: PM in the afternoon") << "ar_EG" << 46354.0 << "12:52:34 PM";
    // Half a minute in size still has hour 0, which a 12-hour clock writes as 12, so the marker
    // stays AM behind the sign.
    QTest::addRow("ar_EG negative: a sign the code page has") << "ar_EG" << -30.0 << "-12:00:30 AM";
    QTest::addRow("fa_IR: ASCII digits") << "fa_IR" << 754.0 << "0:12:34";
    QTest::addRow("my_MM: the zone in front goes, ASCII digits") << "my_MM" << 754.0 << "00:12:34";
    QTest::addRow("zh_TW: its day-period letter is a marker") << "zh_TW" << 754.0 << "AM 12:12:34";
    QTest::addRow("ja_JP: unit words become colons") << "ja_JP" << 754.0 << "0:12:34";
    QTest::addRow("ko_KR: marker and unit words") << "ko_KR" << 46354.0 << "PM 12:52:34";
    QTest::addRow("dz_BT: the words in front go") << "dz_BT" << 754.0 << "12:12:34 AM";
    // The markers are replaced as a pair: if the code page lacks only one of them, AM and PM stand
    // in for both, so morning and afternoon never mix two languages.
    QTest::addRow("pt_MO: one marker lacking, both are C's") << "pt_MO" << 46354.0 << "12:52:34 PM";
}

void TestVcl::longTimeFormat() {
    QFETCH(QString, locale);
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    const QLocale l(locale);
    // In a Qt time format t stands for the time zone, which the program's text leaves out. This
    // check refuses the letter even inside quotes; the test over all locales allows it there.
    QVERIFY2(!LongTimeFormat(l).contains(u't'), qPrintable(LongTimeFormat(l)));
    // FormatTime takes part of a day, so the seconds are divided by 86400: noon would be 0.5.
    QCOMPARE(FormatTime(seconds / 86400.0, LongTimeFormat(l), l), expected);
}

void TestVcl::longTimeFormatInEveryLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QSet<QString> seen;
    // Several QLocale objects can share one BCP 47 name. Only the first of each is kept, since the
    // name also serves as the name of the row.
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        if (!seen.contains(l.bcp47Name())) {
            seen.insert(l.bcp47Name());
            QTest::addRow("%s", qPrintable(l.bcp47Name())) << l;
        }
    // Guards against a Qt build with little locale data, where the main test would pass on a
    // handful of rows and prove little.
    QVERIFY(seen.size() > 300);
}

// Checks properties that must hold for any locale, since no table of expected texts exists for
// them all. It first scans the format to learn whether it is a 12-hour one and which words it
// quotes, then formats one time in each half of the day and takes the result apart: ends, code
// page, order of the numbers, marker and leftover letters. Where Qt's own text already meets the
// demands, the two must be equal.
void TestVcl::longTimeFormatInEveryLocale() {
    QFETCH(QLocale, locale);
    const QString format = LongTimeFormat(locale);
    bool quoted = false;
    bool twelveHour = false;
    QStringList literals;  // the quoted texts of the format
    for (const QChar c : format) {
        // An apostrophe switches between pattern and quoted text and belongs to neither. Each
        // opening one starts a new entry in literals, so a format like h 'Uhr' mm yields the
        // single entry Uhr.
        if (c == u'\'') {
            quoted = !quoted;
            if (quoted) literals.append(QString());
            continue;
        }
        if (quoted) literals.back() += c;
        // Outside quotes t would print the zone, while inside them it is just a letter of a word.
        QVERIFY2(quoted || c != u't', qPrintable(format));
        // B is a day period in the locale data (zh_TW), which Qt does not know
        if (!quoted && (c == u'a' || c == u'A' || c == u'B')) twelveHour = true;
    }
    // The locale's own markers where the code page has both, else AM and PM.
    const bool ownMarkers = RepresentableInAnsi(locale.amText()) && RepresentableInAnsi(locale.pmText());
    // 0:12:34 and 13:12:34.
    for (const int afternoon : {0, 1}) {
        // 754 for the first pass and 754 + 46800 = 47554 for the second. Minutes and seconds stay
        // at 12 and 34, so only the hour and the marker differ between the passes.
        const int seconds = 754 + afternoon * 13 * 3600;
        const QString text = FormatTime(seconds / 86400.0, format, locale);
        const QString qts = locale.toString(QTime::fromMSecsSinceStartOfDay(seconds * 1000), format);
        // Attached to each check below, because a failure in one of several hundred locales can
        // only be understood with the source format, the reduced one and both texts at hand.
        const QString why = QStringLiteral("\"%1\" from \"%2\" gives \"%3\", Qt's own \"%4\"")
                                .arg(locale.timeFormat(QLocale::LongFormat), format, text, qts);
        // Nothing is left of the zone: no empty brackets, no separator at either end.
        QString bare = text;
        // White space goes first so that brackets with only a blank between them are found as an
        // empty pair too.
        bare.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* empty : {"()", "[]", "{}"}) QVERIFY2(!bare.contains(QLatin1String(empty)), qPrintable(why));
        QVERIFY2(!text.isEmpty(), qPrintable(why));
        for (const QChar end : {text.front(), text.back()})
            QVERIFY2(!end.isSpace() && end != u',' && end != u';', qPrintable(why));
        // Every character has its byte: none becomes a question mark in the program's text.
        QVERIFY2(RepresentableInAnsi(text) && ToAnsi(text).Bytes().find('?') == std::string::npos, qPrintable(why));
        // The time reads as a time of day: the hour (12 or 1 on a 12-hour clock, with the marker of its
        // half of the day), then the minutes, then the seconds, in ASCII digits.
        const qsizetype hour = text.indexOf(QString::number(twelveHour ? (afternoon ? 1 : 12) : afternoon * 13));
        QVERIFY2(hour >= 0, qPrintable(why));
        // The search starts behind the first digit of the hour, since the hour may be 12 itself.
        // In 12:12:34 AM the hour is at 0, the minutes are then found at 3 and the seconds,
        // searched from 5, at 6. The order hour, minutes, seconds is thereby checked as well.
        const qsizetype minutes = text.indexOf(QStringLiteral("12"), hour + 1);
        QVERIFY2(minutes > hour, qPrintable(why));
        QVERIFY2(text.indexOf(QStringLiteral("34"), minutes + 2) > minutes, qPrintable(why));
        // Mirrors the rule that both markers must fit the code page. Testing only the one needed
        // for this half of the day would expect a mixed pair in locales that lack just one.
        const QString marker =
            ownMarkers ? (afternoon ? locale.pmText() : locale.amText()) : QString::fromLatin1(afternoon ? "PM" : "AM");
        if (twelveHour) QVERIFY2(text.contains(marker, Qt::CaseInsensitive), qPrintable(why));
        // No letter of the pattern shows as itself: past the marker and the format's quoted texts no
        // Latin letter is left.
        QString rest = twelveHour ? QString(text).remove(marker, Qt::CaseInsensitive) : text;
        // (longest first: eo's 'a' lies in its 'kaj')
        std::sort(literals.begin(), literals.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        // What the locale may rightly print in Latin letters, its marker and its quoted words, has
        // been taken out by the end of this loop. A letter that remains is one of the pattern that
        // was printed instead of being replaced by a number.
        for (const QString& literal : literals) rest.remove(literal);
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(why));
        // Where Qt's own text was all of that already, it is the one shown.
        if (RepresentableInAnsi(qts) && ownMarkers && !format.contains(u'B')) QCOMPARE(text, qts);
    }
}

// The same text takes two routes to the code page: the _ansi literal on one side and ToAnsi from a
// QString on the other. They have to agree byte for byte, or a comparison of a literal with
// converted text would fail. The alphabet is written out in both cases because Ё and ё stand apart
// from the other letters in Windows-1251.
void TestVcl::literalsAgreeWithTheCodec() {
    const char* utf8 = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя 0123 (),-.:;";
    const AnsiString literal = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя 0123 (),-.:;"_ansi;
    QCOMPARE(literal, ToAnsi(QString::fromUtf8(utf8)));
    QCOMPARE(ToQString(literal), QString::fromUtf8(utf8));
    // In UTF-8 the Cyrillic letters take two bytes each, so an unconverted literal would be longer
    // than the QString.
    QCOMPARE(literal.Length(), QString::fromUtf8(utf8).size());  // one byte per character
    QVERIFY(!RepresentableInAnsi(QStringLiteral("日本")));
}

void TestVcl::russianLettersShowWhateverTheSubstitute_data() {
    QTest::addColumn<QString>("substitute");
    // Tells whether the font is expected to carry NoFontMerging, which forbids Qt to borrow glyphs
    // from other fonts. A face with Cyrillic can do without borrowing; one without it depends on
    // it.
    QTest::addColumn<bool>("mergingOff");
    QTest::addColumn<int>("pixels");
    // Different sizes, so that no font made for one row is reused for the other.
    QTest::addRow("Liberation Sans covers Cyrillic") << "Liberation Sans" << true << 21;
    QTest::addRow("a face without Cyrillic") << "DejaVu Math TeX Gyre" << false << 23;
}

void TestVcl::russianLettersShowWhateverTheSubstitute() {
    QFETCH(QString, substitute);
    QFETCH(bool, mergingOff);
    QFETCH(int, pixels);
    // QCOMPARE and QVERIFY2 leave the function at once on failure. A destructor restores the usual
    // substitutes on that path too, so a failed row does not disturb the tests after it.
    struct Restore {
        ~Restore() { RegisterFontSubstitutes(); }
    } restore;
    RegisterFontSubstitutes(substitute);
    const QFont font = MakeFont({pixels, false});
    // QFontInfo names the face actually in use, whereas the QFont would only repeat the one asked
    // for. The row therefore fails if the substitute is not installed.
    QCOMPARE(QFontInfo(font).family(), substitute);
    QCOMPARE(bool(font.styleStrategy() & QFont::NoFontMerging), mergingOff);
    // Every letter has a glyph (glyph 0 is the empty box of a face that lacks the letter).
    QTextLayout layout(QStringLiteral("Время работы  Ёё"), font);
    // A QTextLayout has no glyph runs until a line has been created between beginLayout() and
    // endLayout().
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 index : run.glyphIndexes()) {
            QVERIFY2(index != 0, qPrintable(run.rawFont().familyName()));
            ++glyphs;
        }
    // The text has 13 letters and 3 spaces. The exact total also rules out a pass in which the
    // loops met no glyphs at all.
    QCOMPARE(glyphs, 16);
}

void TestVcl::charactersTheCodePageLacksBecomeQuestionMarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // One question mark stands for each lacking character, not for each of its bytes in UTF-8,
    // while digits and spaces keep their places.
    QTest::addRow("Korean time of day") << QStringLiteral("오전 12시 12분 34초") << QByteArray("?? 12? 12? 34?");
    QTest::addRow("held ones beside lacking ones") << QStringLiteral("Ж€日ё") << QByteArray("\xC6\x88?\xB8");
    // This character takes two QChars as a surrogate pair, so replacing unit by unit would give
    // two question marks.
    QTest::addRow("outside the BMP: one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::addRow("the control character itself stays") << QStringLiteral("\x1A") << QByteArray("\x1A");
}

void TestVcl::charactersTheCodePageLacksBecomeQuestionMarks() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(ToAnsi(text).Bytes()), bytes);
}

void TestVcl::panelClick_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::addRow("left click") << "click" << 1;
    QTest::addRow("right click") << "right" << 0;
    // The release in panelClick comes at x 60, past the panel's width of 40.
    QTest::addRow("press inside, release outside") << "drag-out" << 0;
    // The gesture is a click followed by a double-click event, and the handler must run for the
    // first of them alone.
    QTest::addRow("double click") << "double" << 1;
}

void TestVcl::panelClick() {
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    QWidget window;
    auto* panel = new TPanel(&window);
    panel->SetBounds(10, 10, 40, 40);
    int count = 0;
    panel->OnClick = [&](TObject*) { ++count; };
    window.show();
    if (gesture == "click") QTest::mouseClick(panel, Qt::LeftButton);
    if (gesture == "right") QTest::mouseClick(panel, Qt::RightButton);
    if (gesture == "drag-out") {
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
    }
    if (gesture == "double") {
        QTest::mouseClick(panel, Qt::LeftButton);
        QTest::mouseDClick(panel, Qt::LeftButton);
    }
    QCOMPARE(count, clicks);
}

void TestVcl::panelRowKeyboard() {
    QWidget window;
    auto* before = new TButton(&window);
    auto* strip = new TPanel(&window);
    strip->SetBounds(0, 40, 200, 40);
    std::vector<TPanel*> cells;
    std::vector<int> clicked;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(new TPanel(strip));
        cells.back()->SetBounds(40 * i, 0, 40, 40);
        // clicked is shared by reference and i is copied, so the vector becomes a log of cell
        // numbers in the order of their clicks.
        cells.back()->OnClick = [&clicked, i](TObject*) { clicked.push_back(i); };
    }
    auto* row = new TPanelRow(strip, cells);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // A mouse click makes a cell current without taking the focus.
    QTest::mouseClick(cells[2], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(row->Current(), cells[2]);
    // Tab enters the row at its current cell, here cell 2, and not at the first one.
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cells[2]);
    QTest::keyClick(cells[2], Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // stays on the last
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // stays on the first
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    // The mouse gave 2. Right and Space gave 3, End and Return gave 4, Home and Enter gave 0. The
    // extra Right on the last cell and Left on the first changed nothing, so the row does not wrap
    // round.
    QCOMPARE(clicked, (std::vector<int>{2, 3, 4, 0}));
    QCOMPARE(QApplication::focusWidget(), cells[0]);
    // A mouse click on another cell leaves the focus where it is, and the keys still act there.
    QTest::mouseClick(cells[3], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), cells[0]);
    QTest::keyClick(cells[0], Qt::Key_Space);
    // The mouse made cell 3 the latest one clicked, yet Right goes from cell 0 to cell 1: arrows
    // count from the cell that has the focus. The click and the Space before it add the 3 and the
    // last 0 to the log.
    QTest::keyClick(cells[0], Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), cells[1]);
    QCOMPARE(clicked, (std::vector<int>{2, 3, 4, 0, 3, 0}));
}

void TestVcl::clientAlignmentFollowsTheParent() {
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto* panel = new TPanel(&window);
    // Bounds that differ from the window's in position and size, so the alignment has to replace
    // all four values.
    panel->SetBounds(-8, 32, 10, 10);
    panel->SetAlign(alClient);
    QCOMPARE(panel->geometry(), window.rect());
    window.resize(640, 480);
    // The window is already shown, so the resize takes effect within the call and the panel must
    // have followed without an event loop.
    QCOMPARE(panel->geometry(), QRect(0, 0, 640, 480));
}

void TestVcl::labelSizesItselfAndLiesBeneathSiblings() {
    QWidget window;
    auto* button = new TButton(&window);
    button->SetBounds(0, 0, 100, 30);
    auto* label = new TLabel(&window);
    label->SetFont({19, false, clMaroon});
    label->SetBounds(10, 5, 41, 24);
    label->SetCaption("Lab2"_ansi);
    // Taken after the caption is set, as the control then chooses its own width and the 41 from
    // SetBounds no longer counts.
    const int shortWidth = label->Width();
    label->SetCaption("Результат 18 баллов.     Ваша оценка  4  . "_ansi);
    QVERIFY(label->Width() > 4 * shortWidth);
    QCOMPARE(label->text().size(), 43);  // spaces kept
    window.show();
    // childAt() returns the topmost child at a point. 20,15 lies within the button and within the
    // label, which begins at 10,5; Qt would normally put the sibling made later on top.
    QCOMPARE(window.childAt(20, 15), button);  // the later label lies beneath the button
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

void TestVcl::richEditLinesKeepTextExactly() {
    TRichEdit edit(nullptr);
    edit.Lines->Add("first"_ansi);
    edit.Lines->Clear();
    // An empty Qt text document still has one block, so a count of blocks would give 1 here.
    QCOMPARE(edit.Lines->Count(), 0);
    // Leading, doubled and trailing spaces are what HTML handling would fold, and the tags are
    // what Qt's append() would take for rich text. The line has to go in as plain text to come
    // back unchanged.
    edit.Lines->Add("  два  пробела <b>не</b> разметка "_ansi);
    QCOMPARE(edit.Lines->Count(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("  два  пробела <b>не</b> разметка "));
    QVERIFY(edit.tabChangesFocus());
    QVERIFY(!edit.isReadOnly());
    QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// Two key combinations times three clipboard states make six rows. The text on the clipboard looks
// like markup, so a paste that interprets it would lose the tags and miss the expected result.
void TestVcl::richEditPaste_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    // An X clipboard nobody owns reads as data without a single format.
    for (const auto& [name, key, modifiers] : {std::tuple{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                               std::tuple{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        QTest::addRow("%s, no formats", name) << "no formats" << int(key) << int(modifiers) << "вопрос";
        QTest::addRow("%s, cleared", name) << "cleared" << int(key) << int(modifiers) << "вопрос";
        QTest::addRow("%s, text", name) << "text" << int(key) << int(modifiers) << "вопрос <b>вставка</b>";
    }
}

void TestVcl::richEditPaste() {
    QFETCH(QString, clipboard);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QClipboard* board = QGuiApplication::clipboard();
    // The clipboard takes ownership of the object, so it is not deleted here.
    if (clipboard == "no formats") board->setMimeData(new QMimeData);
    if (clipboard == "cleared") board->clear();
    if (clipboard == "text") board->setText(QStringLiteral(" <b>вставка</b>"));
    QWidget window;
    auto* edit = new TRichEdit(&window);
    edit->SetBounds(0, 0, 300, 100);
    edit->Lines->Add("вопрос"_ansi);
    window.show();
    edit->setFocus();
    // Puts the pasted text behind the existing word, where the leading space of the clipboard text
    // separates the two.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit->toPlainText(), after);
    // The context menu offers the paste only when there is text to paste.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    // Looked up by object name because the visible text is translated.
    const auto paste = std::find_if(actions.begin(), actions.end(),
                                    [](QAction* a) { return a->objectName() == QStringLiteral("edit-paste"); });
    QVERIFY(paste != actions.end());
    QCOMPARE((*paste)->isEnabled(), clipboard == "text");
    (*paste)->trigger();
    // Triggering the disabled action must change nothing. With text on the clipboard it pastes a
    // second time, so the fragment then appears twice after the word.
    QCOMPARE(edit->toPlainText(), clipboard == "text" ? after + QStringLiteral(" <b>вставка</b>") : after);
}

void TestVcl::richEditContextMenuReadsRussian() {
    TRichEdit edit(nullptr);
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // An action's text carries its shortcut behind a tab and an ampersand before the access key.
    // Both are cut off to compare the words alone, and separators have no words.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0).remove(u'&');
    QCOMPARE(texts, (QStringList{"Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
                                 "Удалить", "Выделить всё"}));
}

void TestVcl::heldKeyPressesOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    for (const auto& [name, key] :
         {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter}}) {
        QTest::addRow("button, %s", name) << "button" << int(key);
        QTest::addRow("cell, %s", name) << "cell" << int(key);
    }
}

// A held key: its first press, then repeats, each a release and a press marked as repeated, as X
// delivers them, then the last release. The first control's click moves the focus on, as clearing does:
// the repeats must not press the next one.
void TestVcl::heldKeyPressesOnce() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QWidget window;
    int firstClicks = 0, nextClicks = 0;
    QWidget* first = nullptr;
    auto* next = new TButton(&window);
    next->SetBounds(0, 60, 80, 30);
    // This handler must stay silent: it runs only if a repeat of the held key is taken for a new
    // press.
    next->OnClick = [&](TObject*) { ++nextClicks; };
    if (control == "button") {
        auto* button = new TButton(&window);
        button->SetBounds(0, 0, 80, 30);
        button->OnClick = [&](TObject*) {
            ++firstClicks;
            next->setFocus();
        };
        first = button;
    } else {
        auto* strip = new TPanel(&window);
        strip->SetBounds(100, 0, 80, 40);
        auto* cell = new TPanel(strip);
        cell->SetBounds(0, 0, 40, 40);
        cell->OnClick = [&](TObject*) {
            ++firstClicks;
            next->setFocus();
        };
        // The cell joins a row because that is what makes a panel answer the keyboard in this
        // test.
        new TPanelRow(strip, {cell});
        first = cell;
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    const auto send = [&](QEvent::Type type, bool repeat) {
        // The key of the numeric pad is told apart from Return by its keypad modifier, so the
        // event carries it as a real one would.
        QKeyEvent event(type, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, QString(), repeat);
        // The receiver is looked up for each event. Once the first click has moved the focus, all
        // later repeats reach next, just as the window system would send them.
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    // The only release not marked as a repeat. A button that had taken one of the repeated presses
    // as its own would click now.
    send(QEvent::KeyRelease, false);
    QCOMPARE(firstClicks, 1);
    QCOMPARE(nextClicks, 0);
    // Shows that the click did move the focus. Without that the repeats would never have met the
    // second button and nextClicks would mean nothing.
    QCOMPARE(QApplication::focusWidget(), next);
}

// Four controls times five channels give 20 rows, each with a new window, so one attempt cannot
// affect the next.
void TestVcl::unseenControlTakesNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("channel");
    for (const char* control : {"covered button", "hidden button", "hidden option", "hidden cell"})
        for (const char* channel : {"mouse", "keys", "press action", "toggle action", "focus request"})
            QTest::addRow("%s, %s", control, channel) << control << channel;
}

// A button under a panel that covers it whole, and a button, an option and a cell on a hidden panel:
// whatever reaches them, no handler runs, no check changes and the focus stays where it was.
void TestVcl::unseenControlTakesNothing() {
    QFETCH(QString, control);
    QFETCH(QString, channel);
    QWidget window;
    window.resize(400, 300);
    auto* focusHolder = new TButton(&window);
    focusHolder->SetBounds(300, 0, 80, 30);
    auto* covered = new TButton(&window);
    covered->SetBounds(10, 10, 80, 30);
    // Made after the button and 200 by 100 in size, it lies over the button at 10,10 entirely. The
    // focus holder at x 300 stays uncovered and can take the focus.
    auto* cover = new TPanel(&window);
    cover->SetBounds(0, 0, 200, 100);
    auto* hidden = new TPanel(&window);
    hidden->SetBounds(0, 120, 300, 150);
    auto* hiddenButton = new TButton(hidden);
    hiddenButton->SetBounds(10, 10, 80, 30);
    auto* group = new TGroupBox(hidden);
    group->SetBounds(100, 0, 100, 100);
    auto* option = new TRadioButton(group);
    option->SetBounds(10, 20, 80, 20);
    auto* cell = new TPanel(hidden);
    cell->SetBounds(220, 10, 40, 40);
    new TPanelRow(hidden, {cell});
    // One counter for all four controls: input that goes astray and presses a neighbour is caught
    // as well.
    int handled = 0;
    for (TButton* button : {covered, hiddenButton}) button->OnClick = [&](TObject*) { ++handled; };
    option->OnClick = [&](TObject*) { ++handled; };
    cell->OnClick = [&](TObject*) { ++handled; };
    hidden->Hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focusHolder->setFocus();

    QWidget* target = control == "covered button"  ? static_cast<QWidget*>(covered)
                      : control == "hidden button" ? static_cast<QWidget*>(hiddenButton)
                      : control == "hidden option" ? static_cast<QWidget*>(option)
                                                   : static_cast<QWidget*>(cell);
    // The same interface is used again once the control is in view, so state() and actionNames()
    // have to reflect the widget at the time of each call.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->state().invisible);
    QVERIFY(!iface->state().focusable);
    // Offering no actions is not enough: the channels below call doAction() with names of their
    // own, as a client may, and those calls must be refused too.
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    if (channel == "mouse") {
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
    }
    if (channel == "keys") {
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(target, key);
    }
    if (channel == "press action") iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    if (channel == "toggle action") iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    if (channel == "focus request") {
        // The focus is asked for in two ways, through accessibility and directly from the widget.
        // Neither may take it from the focus holder.
        iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        target->setFocus();
    }
    QCOMPARE(handled, 0);
    QVERIFY(!option->Checked());
    QCOMPARE(QApplication::focusWidget(), focusHolder);

    // Once in view, the same control acts.
    hidden->Show();
    // Both obstacles are removed whatever the row, as the covered button needs the cover gone and
    // the other controls need their panel shown.
    cover->Hide();
    QVERIFY(!iface->state().invisible && iface->state().focusable);
    // value(0) returns an empty name if there is no action, in which case the count would stay at
    // 0 and the row would fail. For the option the action checks it, and that change runs its
    // handler.
    iface->actionInterface()->doAction(iface->actionInterface()->actionNames().value(0));
    QCOMPARE(handled, 1);
}

void TestVcl::formActivationRunsOncePerRun() {
    auto* other = new QWidget;  // another program's window, as far as the form can tell
    TForm* form = nullptr;
    struct Probe : TForm {};
    Probe* probe = nullptr;
    // Fills in the pointer it is given; the test then works through the base class pointer.
    Application->CreateForm(probe);
    form = probe;
    int activations = 0;
    form->OnActivate = [&](TObject*) { ++activations; };
    // Input that arrives before the window system activates the form activates it first.
    auto* button = new TButton(form);
    QTest::mouseClick(button, Qt::LeftButton);
    // The form has not been shown yet, so this activation can only come from the click.
    QCOMPARE(activations, 1);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    other->show();
    // Sends the activation away and back, and the minimizing and restoring below does so in
    // another way. The count of 1 from the first click must survive all of it.
    QApplication::setActiveWindow(other);
    QApplication::setActiveWindow(form);
    form->showMinimized();
    form->showNormal();
    QApplication::setActiveWindow(form);
    QCOMPARE(activations, 1);
    delete other;
    // Deleting the form must also clear it as main form. Otherwise Application would keep a
    // dangling pointer and the next test's form could not take that place.
    delete form;
    QCOMPARE(Application->MainForm(), nullptr);
}

void TestVcl::formCloseActionDecides() {
    struct Probe : TForm {};
    Probe* form = nullptr;
    Application->CreateForm(form);
    // Captured by reference, so changing it between the two calls of Close() changes what the same
    // handler answers.
    TCloseAction next = caNone;
    // Set to a value the test does not expect, so a handler that never ran could not pass for one
    // that saw caHide.
    TCloseAction seen = caFree;
    form->OnClose = [&](TObject*, TCloseAction& action) {
        seen = action;
        action = next;
    };
    form->show();
    form->Close();
    QCOMPARE(seen, caHide);  // the default action comes in
    QVERIFY(form->isVisible());
    QVERIFY(!Application->Terminated());
    next = caHide;
    form->Close();
    QVERIFY(!form->isVisible());
    QVERIFY(Application->Terminated());  // it was the main form
    // caHide only hides the form, which leaves it to the test to delete.
    delete form;
}

KOMPTEST_MAIN(TestVcl)
#include "tst_vcl.moc"
