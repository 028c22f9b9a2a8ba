// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A held key on a control that presses: it presses once. The control's click moves the focus on to a
// next button, as clearing does, and the repeats must not press that one.

#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

// The keys that press: a column "key".
inline void AddHeldKeyRows() {
    QTest::addColumn<int>("key");
    for (const auto& [name, key] :
         {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter}})
        QTest::addRow("%s", name) << int(key);
}

// A window with the next button; the control under test goes on it too, its click event FirstClick().
struct HeldKeyWindow {
    QWidget window;
    vcl::TButton* next = new vcl::TButton(&window);
    int firstClicks = 0;
    int nextClicks = 0;

    HeldKeyWindow() {
        next->SetBounds(0, 60, 80, 30);
        next->OnClick = [this](vcl::TObject*) { ++nextClicks; };
    }

    vcl::TNotifyEvent FirstClick() {
        return [this](vcl::TObject*) {
            ++firstClicks;
            next->setFocus();
        };
    }

    // Shows the window, gives first the focus and holds the key: its first press, then repeats, each a
    // release and a press marked as repeated, as X delivers them, then the last release. Each goes to
    // whatever holds the focus by then. False when the window was not activated.
    bool Hold(QWidget* first, int key) {
        window.show();
        if (!QTest::qWaitForWindowActive(&window)) return false;
        first->setFocus();
        const auto send = [key](QEvent::Type type, bool repeat) {
            QKeyEvent event(type, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 5; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        return true;
    }
};
