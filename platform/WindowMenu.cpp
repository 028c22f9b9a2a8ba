// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WindowMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>

namespace platform {

namespace {

class TWindowMenuKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
        if (type == QEvent::KeyRelease) {
            // The release of a key whose press was taken away, whatever is held by then.
            if (key->isAutoRepeat()) return held_.contains(key->key());
            return held_.remove(key->key());
        }
        // A taken key held on repeats, with or without Alt by then.
        if (key->isAutoRepeat() && held_.contains(key->key())) return true;
        if (!WindowMenuKeys().contains(pressed)) return QObject::eventFilter(watched, event);
        if (type == QEvent::KeyPress) held_.insert(key->key());
        event->accept();
        return true;
    }

private:
    QSet<int> held_;
};

}  // namespace

QList<QKeyCombination> WindowMenuKeys() {
    return {QKeyCombination(Qt::AltModifier, Qt::Key_Space), QKeyCombination(Qt::AltModifier, Qt::Key_F3)};
}

void IgnoreWindowMenuKeys() {
    static TWindowMenuKeys* filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    filter = new TWindowMenuKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace platform
