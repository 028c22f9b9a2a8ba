// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The filter that passes a held Page key once, fed the X server's own key events with the server times a
// repeat's release and press carry: every gap a repeat can have (the same millisecond up to 20 ms, a loaded
// machine's) goes no further, and the gaps just past it and a person's are new presses. Run on a real
// display (x11-session.sh), whose keyboard map says which keycodes carry the Page keys.

#include "platform/WindowSystem.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The keycodes whose first keysym is keysym in the display's keyboard map.
std::vector<xcb_keycode_t> KeycodesOf(xcb_keysym_t keysym) {
    xcb_connection_t* connection = Connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr);
    std::vector<xcb_keycode_t> keycodes;
    if (!reply) return keycodes;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    for (int k = 0; k < count; ++k)
        if (symbols[k * reply->keysyms_per_keycode] == keysym)
            keycodes.push_back(xcb_keycode_t(setup->min_keycode + k));
    std::free(reply);
    return keycodes;
}

// Whether the application's native filters stop the event, as Qt's xcb platform asks them before it
// handles an event it has read.
bool Stopped(xcb_key_press_event_t event) {
    qintptr result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

xcb_key_press_event_t Key(uint8_t type, xcb_keycode_t keycode, xcb_timestamp_t time, uint16_t state = 0,
                          xcb_window_t window = 0x200001) {
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = keycode;
    event.time = time;
    event.state = state;
    event.event = window;
    event.root = 0x100;
    return event;
}

}  // namespace

class TestX11Repeats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pairAcrossTheWindow_data();
    void pairAcrossTheWindow();
    void pairOfAnotherKindIsAPress_data();
    void pairOfAnotherKindIsAPress();

private:
    xcb_timestamp_t clock_ = 1000;
};

void TestX11Repeats::initTestCase() {
    QVERIFY2(Connection(), "not on an X display");
    platform::PassHeldPageKeysOnce();
}

// A release then a press of the same key, gap milliseconds apart by the server's clock, on every keycode
// that carries a Page key (the keypad's too), and near the clock's wrap.
void TestX11Repeats::pairAcrossTheWindow_data() {
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<quint32>("start");
    // The window is 20 ms: a server held up between a repeat's two stamps them up to that far apart.
    for (const int gap : {0, 1, 8, 15, 19, 20}) QTest::addRow("%d ms: a repeat", gap) << gap << true << quint32(0);
    for (const int gap : {21, 25, 60, 200}) QTest::addRow("%d ms: a new press", gap) << gap << false << quint32(0);
    QTest::addRow("15 ms across the clock's wrap: a repeat") << 15 << true << quint32(0xfffffff8u);
    QTest::addRow("21 ms across the clock's wrap: a new press") << 21 << false << quint32(0xfffffff8u);
}

void TestX11Repeats::pairAcrossTheWindow() {
    QFETCH(int, gap);
    QFETCH(bool, repeat);
    QFETCH(quint32, start);
    std::vector<xcb_keycode_t> keycodes;
    for (const xcb_keysym_t keysym : {0xff55u, 0xff56u, 0xff9au, 0xff9bu})  // Prior, Next, KP_Prior, KP_Next
        for (const xcb_keycode_t keycode : KeycodesOf(keysym)) keycodes.push_back(keycode);
    QVERIFY2(keycodes.size() >= 4, "the display's keyboard map has no Page keys");
    for (const xcb_keycode_t keycode : keycodes) {
        const xcb_timestamp_t at = start ? start : (clock_ += 1000);
        QVERIFY(!Stopped(Key(XCB_KEY_PRESS, keycode, at - 500)));  // the first press of the hold
        QVERIFY(!Stopped(Key(XCB_KEY_RELEASE, keycode, at)));
        QCOMPARE(Stopped(Key(XCB_KEY_PRESS, keycode, at + xcb_timestamp_t(gap))), repeat);
        QVERIFY(!Stopped(Key(XCB_KEY_RELEASE, keycode, at + xcb_timestamp_t(gap) + 300)));
    }
}

// A pair 1 ms apart that is no repeat of a held Page key: another key, another modifier state, another
// window, a press with no release before it. Each reaches the program.
void TestX11Repeats::pairOfAnotherKindIsAPress_data() {
    QTest::addColumn<int>("kind");
    QTest::addRow("a letter key") << 0;
    QTest::addRow("Shift pressed between") << 1;
    QTest::addRow("another window") << 2;
    QTest::addRow("two presses") << 3;
}

void TestX11Repeats::pairOfAnotherKindIsAPress() {
    QFETCH(int, kind);
    const std::vector<xcb_keycode_t> next = KeycodesOf(0xff56u);
    const std::vector<xcb_keycode_t> letter = KeycodesOf('a');
    QVERIFY(!next.empty() && !letter.empty());
    const xcb_keycode_t keycode = kind == 0 ? letter.front() : next.front();
    const xcb_timestamp_t at = (clock_ += 1000);
    if (kind != 3)
        QVERIFY(!Stopped(Key(XCB_KEY_RELEASE, keycode, at)));
    else
        QVERIFY(!Stopped(Key(XCB_KEY_PRESS, keycode, at)));
    QVERIFY(!Stopped(
        Key(XCB_KEY_PRESS, keycode, at + 1, kind == 1 ? XCB_MOD_MASK_SHIFT : 0, kind == 2 ? 0x300001 : 0x200001)));
}

QTEST_MAIN(TestX11Repeats)
#include "tst_x11_repeats.moc"
