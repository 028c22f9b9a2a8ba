// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/ExtCtrls.h"

#include "platform/Contrast.h"

#include <algorithm>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vcl {

TPanel::TPanel(QWidget* parent) : TControlOf(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::Click() {
    if (row_) row_->SetCurrent(this);
    Dispatch(OnClick, this);
}

void TPanel::SetVisited(bool visited) {
    if (visited == visited_) return;
    visited_ = visited;
    QAccessible::State changed;
    changed.traversed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TPanel::CaptionChanged(const QString& caption) {
    text_ = caption;
    TControlOf::CaptionChanged(caption);
    update();
}

QColor TPanel::Face() const {
    const QColor own = ToQColor(Color());
    if (!row_) return own;
    const QColor ground = platform::BackgroundBehind(this);
    return own == ground ? own : platform::VisibleOn(own, ground);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const QColor face = Face();
    painter.fillRect(area, face);
    // Raised outer bevel, one pixel wide: light on the top and left edges, dark on the bottom and right.
    // Filled rectangles, not lines, so that the bevel covers whole pixels at any scale factor.
    const QColor light = palette().color(QPalette::Light);
    QColor dark = palette().color(QPalette::Dark);
    // A plain cell, in the strip's own colour, is told from its neighbours by its edge alone.
    if (row_ && face == platform::BackgroundBehind(this)) dark = platform::VisibleOn(dark, face);
    painter.fillRect(QRect(0, 0, area.width(), 1), light);
    painter.fillRect(QRect(0, 0, 1, area.height()), light);
    painter.fillRect(QRect(0, area.height() - 1, area.width(), 1), dark);
    painter.fillRect(QRect(area.width() - 1, 0, 1, area.height()), dark);
    // The palette's text on the panel's own colour, which the palette does not know (a lime cell under a
    // dark palette's white text).
    const QColor text = platform::ReadableOn(palette().color(QPalette::WindowText), face);
    painter.setPen(text);
    painter.drawText(area, Qt::AlignCenter, text_);
    if (hasFocus()) DrawFocusMark(painter, area.adjusted(3, 3, -3, -3), text);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is no new click.
    pressed_ = false;
    event->accept();
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) Click();
}

TPanelRow::TPanelRow(QWidget* owner, std::vector<TPanel*> panels) : QObject(owner), panels_(std::move(panels)) {
    for (TPanel* panel : panels_) {
        panel->row_ = this;
        panel->setFocusPolicy(Qt::NoFocus);
        panel->installEventFilter(this);
    }
    if (!panels_.empty()) panels_.front()->setFocusPolicy(Qt::TabFocus);
    // Window-wide, but only while the owner is visible. The keys are taken as they reach the window,
    // after the control with the focus has passed them on: a shortcut would take them before a screen
    // reader is offered them, and the keypad's Page keys (NumLock off) are a screen reader's own.
    window_ = owner->window();
    owner_ = owner;
    window_->installEventFilter(this);
}

void TPanelRow::ClickNeighbour(int step) {
    const auto index = static_cast<std::ptrdiff_t>(clicked_) + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(panels_.size())) return;
    // Exactly a click on that panel: the focus is left to what the click does.
    TPanel* panel = panels_[static_cast<std::size_t>(index)];
    if (panel->isEnabled()) panel->Click();
}

void TPanelRow::SetCurrent(TPanel* panel) {
    const auto found = std::find(panels_.begin(), panels_.end(), panel);
    if (found == panels_.end()) return;
    clicked_ = static_cast<std::size_t>(found - panels_.begin());
    Mark(clicked_);
}

void TPanelRow::Mark(std::size_t index) {
    if (index == current_) return;
    panels_[current_]->setFocusPolicy(Qt::NoFocus);
    current_ = index;
    panels_[current_]->setFocusPolicy(Qt::TabFocus);
}

void TPanelRow::MoveFocus(std::size_t index) {
    // The mark moves; the panel last clicked stays what it was until a click.
    Mark(index);
    panels_[index]->setFocus(Qt::OtherFocusReason);
}

bool TPanelRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_)
        return event->type() == QEvent::KeyPress && OnWindowKeyPress &&
               OnWindowKeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        static_cast<QWidget*>(watched)->update();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    // The keys act on the panel that has the focus, which need not be the current one: a mouse click on
    // another panel makes that one current without taking the focus.
    const auto found = std::find(panels_.begin(), panels_.end(), watched);
    if (found == panels_.end()) return false;
    const auto at = static_cast<std::size_t>(found - panels_.begin());
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    const std::size_t last = panels_.size() - 1;
    switch (key->key()) {
    // At either end the mark stays; the marked panel becomes the current one all the same.
    case Qt::Key_Left:
    case Qt::Key_Up: MoveFocus(at > 0 ? at - 1 : 0); return true;
    case Qt::Key_Right:
    case Qt::Key_Down: MoveFocus(at < last ? at + 1 : last); return true;
    case Qt::Key_Home: MoveFocus(0); return true;
    case Qt::Key_End: MoveFocus(last); return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!key->isAutoRepeat()) panels_[at]->Click();
        return true;
    default: return false;
    }
}

TTimer::TTimer(QObject* owner) : QObject(owner) {
    timer_.setParent(this);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(int interval) {
    if (interval == interval_) return;
    interval_ = interval;
    Restart();
}

void TTimer::Restart() {
    timer_.stop();
    if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void TTimer::Tick() { Dispatch(OnTimer, this); }

}  // namespace vcl
