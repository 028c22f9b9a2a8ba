// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Controls.h"

#include <QEvent>
#include <QPointer>

namespace vcl {

// Skips accessibility updates that would change nothing, draws the dotted focus rectangle, and
// keeps a control on its parent's client area through an event filter that recomputes the geometry
// at each parent resize.
void SetAccessibleName(QWidget* control, const QString& name) {
    if (control->accessibleName() != name) control->setAccessibleName(name);
}

void SetAccessibleDescription(QWidget* control, const QString& description) {
    if (control->accessibleDescription() != description) control->setAccessibleDescription(description);
}

namespace {

// Watches a parent's resizes and keeps one child covering its client area.
class ClientAreaFollower : public QObject {
public:
    // Owned by the control, so it is deleted along with it.
    ClientAreaFollower(QWidget* parent, QWidget* control) : QObject(control), control_(control) {
        parent->installEventFilter(this);
        // The filter sees only later resizes, so the first fit happens here.
        control->setGeometry(ClientAreaOf(parent, control));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && control_)
            control_->setGeometry(ClientAreaOf(static_cast<QWidget*>(watched), control_));
        // False lets the parent still handle its own resize.
        return false;
    }

private:
    QPointer<QWidget> control_;
};

}  // namespace

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.save();
    QPen pen(color, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the given size: a 10 by 6 rect is drawn as 9 by 5
    // to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void FollowParentClientArea(QWidget* control) {
    if (QWidget* parent = control->parentWidget()) new ClientAreaFollower(parent, control);
}

}  // namespace vcl
