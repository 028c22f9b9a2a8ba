// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application object and the form.

#include "vcl/Controls.h"

#include <QApplication>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QScrollBar;

namespace vcl {

enum class TCloseAction { caNone, caHide };
inline constexpr TCloseAction caNone = TCloseAction::caNone;
inline constexpr TCloseAction caHide = TCloseAction::caHide;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum class TWindowState { wsNormal, wsMaximized };
inline constexpr TWindowState wsNormal = TWindowState::wsNormal;
inline constexpr TWindowState wsMaximized = TWindowState::wsMaximized;

// Border icons: the system menu carries the close button.
struct TBorderIcons {
    bool SystemMenu = true;
    bool Minimize = true;
    bool Maximize = true;
};

class TForm : public TControlOf<QWidget> {
public:
    TForm();
    ~TForm() override;

    // The bounds when not maximized, as the stored layout gives them: the window's outer bounds, its frame
    // included, as on the classic platform. The client area is what the frame leaves inside them, known
    // once the window manager has framed the window.
    void SetBounds(int left, int top, int width, int height);

    // The area the stored layout needs, as the classic form's scroll bars' ranges give it. Where the
    // client area is smaller (a small screen, a large scale, a window made smaller), the control aligned to
    // the client area keeps at least this size and the form scrolls over it: scroll bars, the wheel, and
    // the keyboard focus, which brings the control it lands on into view.
    void SetScrollRange(int width, int height);
    // Where the control aligned to the client area lies now: the client area, or the scroll range scrolled.
    QRect AlignedClientArea(QWidget* control);

    void SetWindowState(TWindowState state) { windowState_ = state; }
    void SetBorderIcons(const TBorderIcons& icons);
    // Shows the form in its window state.
    void ShowInState();
    // Closes the form as the close button does.
    void Close() { close(); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;

    // Run by the application object: once the stored layout is loaded, and when the form becomes the
    // application's active form.
    void DoCreate() { Dispatch(OnCreate, this); }
    void DoActivate() { Dispatch(OnActivate, this); }

protected:
    void CaptionChanged(const QString& caption) override;
    void ColorChanged() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void StopTimers();
    // Shows the scroll bars the client area needs and returns where the aligned control lies.
    QRect ScrolledClientArea();
    // The area the aligned control's own controls need, and no less than the scroll range.
    QSize ScrollExtent() const;
    void ScrollIntoView(const QWidget* control);
    QSize scrollRange_;
    QPointer<QWidget> aligned_;
    QScrollBar* horzScrollBar_ = nullptr;
    QScrollBar* vertScrollBar_ = nullptr;
    void ApplyOuterBounds();
    // With no window manager: keeps the maximized form covering its screen's available area.
    void FollowScreen();
    QMetaObject::Connection screenWatch_;
    bool firstExposed_ = false;
    TWindowState windowState_ = wsNormal;
    QRect outerBounds_;
    QMargins frameApplied_;
    bool outerBoundsPending_ = false;
};

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}

    // Makes a form of class Form: the reference is set, the stored layout built, then the create event
    // runs. The first form made is the main form.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto* form = new Form();
        reference = form;
        if (!mainForm_) {
            mainForm_ = form;
            terminated_ = false;
        }
        form->DoCreate();
    }

    // Shows the main form in its window state and runs the event loop until the application terminates.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return mainForm_; }

    // Shows the message of an error that escaped an event handler and carries on.
    void ShowException(const QString& message);
    // When set, receives the message instead of a message box (tests record it).
    std::function<void(const QString& message)> OnShowException;

    // The form has become the active window: its activation event runs when it was not the
    // application's active form before. Switching to another program and back, or minimizing and
    // restoring, leaves it the active form.
    void FormActivated(TForm* form);

    // Every event passes here: input that comes first runs the activation, input for a control the user
    // cannot see goes no further, an error escaping a handler is shown, and the layer's after-event
    // policy runs.
    bool notify(QObject* receiver, QEvent* event) override;

    // A form being destroyed is no longer the main or the active form.
    void FormDestroyed(TForm* form);

private:
    bool DeliverReportingErrors(QObject* receiver, QEvent* event);
    TForm* mainForm_ = nullptr;
    TForm* activeForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace vcl
