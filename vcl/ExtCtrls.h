// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Panels, the keyboard row over a strip of panels, and the timer.

#include "platform/Contrast.h"
#include "vcl/Controls.h"

#include <QKeyEvent>
#include <QTimer>

#include <functional>
#include <vector>

namespace vcl {

class TPanelRow;

// A panel: a colour of its own, a raised bevel one pixel wide, its caption centred. A press and release
// of the left button inside it is a click. To assistive technology a panel with a click event is a push
// button named by its caption, which a screen reader can press; Visited marks one whose content the user
// has seen, as a visited link is marked.
class TPanel : public TControlOf<QWidget>, public platform::TOwnBackground {
public:
    explicit TPanel(QWidget* parent);
    // Runs the click event as a mouse click does.
    void Click();

    bool Visited() const { return visited_; }
    void SetVisited(bool visited);

    QColor OwnBackground() const override { return Face(); }
    // The colour it paints: its own; a panel of a row in a colour apart from the row's ground is a mark (a
    // cell whose question has been shown), moved where needed to stand out from that ground.
    QColor Face() const;

protected:
    void CaptionChanged(const QString& caption) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TPanelRow;
    TPanelRow* row_ = nullptr;
    QString text_;
    bool pressed_ = false;
    bool visited_ = false;
};

// Keyboard access to a row of panels that act as buttons. The row is one stop in the Tab order: the panel
// last clicked (or the first) takes the focus; Left, Right, Up, Down, Home and End move the focus mark
// along the row; Space, Return and Enter click the marked panel, exactly as the mouse does. A mouse click
// never takes the focus. A key press that reaches the window, passed on by the control with the focus,
// goes to OnWindowKeyPress (the window's own keys).
class TPanelRow : public QObject {
public:
    TPanelRow(QWidget* owner, std::vector<TPanel*> panels);
    // Whether the row is on screen: its owner and every parent shown.
    bool Shown() const { return owner_->isVisible(); }
    // Makes panel the one last clicked, and the marked one.
    void SetCurrent(TPanel* panel);
    // Clicks the panel `step` places from the one last clicked, if there is one.
    void ClickNeighbour(int step);

    // Runs for a key press that has reached the row's window; true takes it.
    std::function<bool(QKeyEvent* key)> OnWindowKeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TPanel;
    void MoveFocus(std::size_t index);
    void Mark(std::size_t index);
    QWidget* owner_ = nullptr;
    QWidget* window_ = nullptr;
    std::vector<TPanel*> panels_;
    std::size_t current_ = 0;
    std::size_t clicked_ = 0;
};

// A timer switched by its Enabled flag; a new one is stopped. Enabling a stopped timer starts a full interval,
// disabling cancels the pending event, and setting the state it has changes nothing. It keeps to the millisecond.
class TTimer : public QObject {
public:
    explicit TTimer(QObject* owner);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int interval);
    // Milliseconds left before the event, -1 when stopped.
    int RemainingTime() const { return timer_.isActive() ? timer_.remainingTime() : -1; }
    bool Running() const { return timer_.isActive(); }

    TNotifyEvent OnTimer;

private:
    void Restart();
    void Tick();
    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace vcl
