// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Forms.h"

#include "platform/Accessibility.h"
#include "platform/WindowSystem.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Policies.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace vcl {

TApplication* Application = nullptr;

void HandleException(const std::exception& error) {
    const QString message = QString::fromUtf8(error.what());
    if (Application) Application->ShowException(message);
}

void HandleUnknownException() {
    if (Application) Application->ShowException(QStringLiteral("Unknown error"));
}

TForm::TForm() : TControlOf(nullptr) {
    // Before anything that tells assistive technology of the window, which then asks what it is.
    platform::MarkAsForm(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    SetBorderIcons({});
}

QRect ClientAreaOf(QWidget* parent, QWidget* control) {
    if (auto* form = dynamic_cast<TForm*>(parent)) return form->AlignedClientArea(control);
    return parent->rect();
}

void TForm::SetScrollRange(int width, int height) {
    scrollRange_ = QSize(width, height);
    if (aligned_) aligned_->setGeometry(ScrolledClientArea());
}

QRect TForm::AlignedClientArea(QWidget* control) {
    if (aligned_ != control) {
        aligned_ = control;
        // Wherever the keyboard focus lands inside, by Tab, a click or the program, it comes into view.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && aligned_ && aligned_->isAncestorOf(now)) ScrollIntoView(now);
        });
        // Its controls laid out wider than the window is now (the test panel as wide as a maximized
        // window, the window restored afterwards) widen the area scrolled over.
        control->installEventFilter(this);
        for (QObject* child : control->children())
            if (child->isWidgetType()) child->installEventFilter(this);
    }
    return ScrolledClientArea();
}

QSize TForm::ScrollExtent() const {
    QRect laidOut;
    if (aligned_)
        for (const QObject* child : aligned_->children())
            if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isHidden())
                laidOut |= widget->geometry();
    // With the layout's spacing beyond them.
    constexpr int margin = 8;
    return scrollRange_.expandedTo(
        laidOut.isNull() ? QSize() : QSize(laidOut.right() + 1 + margin, laidOut.bottom() + 1 + margin));
}

QRect TForm::ScrolledClientArea() {
    const QSize range = ScrollExtent();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // One bar takes room from the other direction, which may then need its own.
    bool horz = width() < range.width();
    bool vert = height() < range.height();
    if (horz && !vert) vert = height() - extent < range.height();
    if (vert && !horz) horz = width() - extent < range.width();
    const QSize view(width() - (vert ? extent : 0), height() - (horz ? extent : 0));
    if ((horz || vert) && !horzScrollBar_) {
        horzScrollBar_ = new QScrollBar(Qt::Horizontal, this);
        vertScrollBar_ = new QScrollBar(Qt::Vertical, this);
        for (QScrollBar* bar : {horzScrollBar_, vertScrollBar_}) {
            // The scroll bars leave the tab order and the focus to the window's controls.
            bar->setFocusPolicy(Qt::NoFocus);
            bar->setSingleStep(20);
            connect(bar, &QScrollBar::valueChanged, this, [this] {
                if (aligned_) aligned_->move(-horzScrollBar_->value(), -vertScrollBar_->value());
            });
        }
        horzScrollBar_->setObjectName(QStringLiteral("HorzScrollBar"));
        vertScrollBar_->setObjectName(QStringLiteral("VertScrollBar"));
    }
    if (!horzScrollBar_) return rect();
    horzScrollBar_->setGeometry(0, view.height(), view.width(), extent);
    vertScrollBar_->setGeometry(view.width(), 0, extent, view.height());
    // The aligned control still covers the whole client area, beneath the bars too; scrolled to its end, the
    // range ends where the view does.
    const QSize area = size().expandedTo(range + (size() - view));
    horzScrollBar_->setRange(0, area.width() - width());
    horzScrollBar_->setPageStep(view.width());
    vertScrollBar_->setRange(0, area.height() - height());
    vertScrollBar_->setPageStep(view.height());
    horzScrollBar_->setVisible(horz);
    vertScrollBar_->setVisible(vert);
    horzScrollBar_->raise();
    vertScrollBar_->raise();
    return QRect(QPoint(-horzScrollBar_->value(), -vertScrollBar_->value()), area);
}

void TForm::ScrollIntoView(const QWidget* control) {
    if (!horzScrollBar_) return;
    const QRect at(control->mapTo(this, QPoint(0, 0)), control->size());
    // As little as brings it whole into view, with a margin of the layout's own spacing; one larger than
    // the view shows from its start (an option's ring and first words).
    constexpr int margin = 8;
    const auto follow = [](QScrollBar* bar, int low, int high, int view) {
        if (!bar->isVisible()) return;
        if (low < margin)
            bar->setValue(bar->value() + low - margin);
        else if (high - low + 2 * margin <= view && high > view - margin)
            bar->setValue(bar->value() + high - (view - margin));
        else if (high - low + 2 * margin > view && low > view - margin)
            bar->setValue(bar->value() + low - margin);
    };
    follow(horzScrollBar_, at.left(), at.left() + at.width(), horzScrollBar_->pageStep());
    follow(vertScrollBar_, at.top(), at.top() + at.height(), vertScrollBar_->pageStep());
}

void TForm::wheelEvent(QWheelEvent* event) {
    // A turn of the wheel that no control took scrolls the form, sideways with Shift or a sideways wheel.
    QScrollBar* bar =
        event->angleDelta().x() != 0 || event->modifiers() & Qt::ShiftModifier ? horzScrollBar_ : vertScrollBar_;
    if (bar && bar->isVisible()) {
        QApplication::sendEvent(bar, event);
        return;
    }
    TControlOf::wheelEvent(event);
}

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons.Maximize) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    outerBounds_ = QRect(left, top, width, height);
    outerBoundsPending_ = true;
    ApplyOuterBounds();
}

void TForm::ApplyOuterBounds() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    frameApplied_ = frame;
    // move() places a window's frame; resize() sizes its client area.
    move(outerBounds_.topLeft());
    resize(std::max(1, outerBounds_.width() - frame.left() - frame.right()),
           std::max(1, outerBounds_.height() - frame.top() - frame.bottom()));
}

void TForm::ShowInState() {
    const bool managed = platform::WindowManagerRuns();
    switch (windowState_) {
    case TWindowState::wsMaximized:
        showMaximized();
        // With no window manager nothing maximizes the window but the program: it covers the screen's
        // available area itself.
        if (!managed) {
            setGeometry(screen()->availableGeometry());
            FollowScreen();
        }
        break;
    case TWindowState::wsNormal: show(); break;
    }
    // Nor does anything give it the keyboard: it takes it, and the first activation follows from that.
    if (!managed) activateWindow();
    if (QWindow* window = windowHandle(); window && !firstExposed_) window->installEventFilter(this);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (aligned_ && watched != windowHandle()) {
        if (watched == aligned_ && event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent*>(event)->child()->isWidgetType())
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        if (watched->parent() == aligned_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                              event->type() == QEvent::Show || event->type() == QEvent::Hide))
            if (const QRect area = ScrolledClientArea(); area != aligned_->geometry()) aligned_->setGeometry(area);
        return TControlOf::eventFilter(watched, event);
    }
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() && !firstExposed_) {
        firstExposed_ = true;
        watched->removeEventFilter(this);
        // The first activation is due once the form is on screen, whether or not the window system ever
        // activates it: a Wayland compositor with no seat never does, nor does a window manager that
        // focuses no new window until it is clicked, and one that does may do so before or after this
        // expose. Run here, before Qt paints for the expose, unless an activation came first; one that comes
        // later finds the form active already. Run after the paint, it left one frame (tens of
        // milliseconds) of the window's own colour around the main panel at its stored bounds; left to the
        // first click, it would move the controls under the pointer between the press and the release.
        if (Application && isVisible()) Application->FormActivated(this);
    }
    return TControlOf::eventFilter(watched, event);
}

void TForm::FollowScreen() {
    if (screenWatch_) return;  // shown in its state once already
    // As a window manager re-maximizes a window when the screen changes size (RandR: a projector plugged
    // in, another resolution), and when the window passes to another screen.
    auto cover = [this] {
        if (windowState_ == wsMaximized && isVisible() && !platform::WindowManagerRuns())
            setGeometry(screen()->availableGeometry());
    };
    auto watch = [this, cover](QScreen* screen) {
        disconnect(screenWatch_);
        if (screen) screenWatch_ = connect(screen, &QScreen::availableGeometryChanged, this, cover);
    };
    watch(screen());
    connect(windowHandle(), &QWindow::screenChanged, this, [watch, cover](QScreen* screen) {
        watch(screen);
        cover();
    });
}

void TForm::CaptionChanged(const QString& caption) {
    setWindowTitle(caption);
    TControlOf::CaptionChanged(caption);
}

void TForm::ColorChanged() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    setPalette(palette);
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && Application) Application->FormActivated(this);
    // The first time the window shows in its normal state with its frame known, the outer bounds are
    // applied again around that frame; later moves and resizes are the user's.
    if (outerBoundsPending_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && windowHandle() &&
        windowHandle()->frameMargins() != frameApplied_ && isVisible() && windowState() == Qt::WindowNoState) {
        outerBoundsPending_ = false;
        ApplyOuterBounds();
    }
    return TControlOf::event(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = caHide;
    Dispatch(OnClose, this, action);
    if (action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    if (Application && Application->MainForm() == this) {
        // Closing the main form ends the run: no timer of the form may fire after it.
        StopTimers();
        Application->Terminate();
    }
}

void TForm::StopTimers() {
    for (QObject* child : children())
        if (auto* timer = dynamic_cast<TTimer*>(child)) timer->SetEnabled(false);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    InstallApplicationPolicies();
}

TApplication::~TApplication() {
    delete mainForm_;  // the one form; it clears mainForm_ as it goes
    if (Application == this) Application = nullptr;
}

void TApplication::FormDestroyed(TForm* form) {
    if (mainForm_ == form) mainForm_ = nullptr;
    if (activeForm_ == form) activeForm_ = nullptr;
}

int TApplication::Run() {
    if (mainForm_) mainForm_->ShowInState();
    if (terminated_) return 0;
    return exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    quit();
}

void TApplication::ShowException(const QString& message) {
    // The classic message ends with a full stop.
    QString text = message;
    if (!text.endsWith(u'.')) text += u'.';
    if (OnShowException) {
        OnShowException(text);
        return;
    }
    QMessageBox::critical(activeWindow(), applicationName(), text);
}

void TApplication::FormActivated(TForm* form) {
    if (activeForm_ == form) return;
    activeForm_ = form;
    form->DoActivate();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // The rules of every event (Policies.h), around its delivery.
    if (auto* form = dynamic_cast<TForm*>(WindowToActivateBeforeInput(receiver, event, activeForm_ != nullptr)))
        FormActivated(form);
    if (StopsBeforeDelivery(receiver, event)) return true;
    const bool handled = DeliverReportingErrors(receiver, event);
    AfterEventDelivered(event);
    return handled;
}

bool TApplication::DeliverReportingErrors(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleUnknownException();
    }
    return true;
}

}  // namespace vcl
