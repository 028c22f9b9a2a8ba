// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every control of a form shares: position and size in its parent's client area, visibility, the
// enabled state, a caption, a colour, a font, alignment, the keyboard focus and a click event.

#include "vcl/AnsiString.h"
#include "vcl/Codec.h"
#include "vcl/Graphics.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <exception>
#include <functional>

namespace vcl {

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TAlign { alNone, alClient };
inline constexpr TAlign alNone = TAlign::alNone;
inline constexpr TAlign alClient = TAlign::alClient;

// Shows the message of an error that escaped an event handler (the application object does that).
void HandleException(const std::exception& error);
void HandleUnknownException();

// Runs an event handler, if one is bound. An error that escapes it is shown and goes no further: it never
// reaches Qt's event loop.
template <class Handler, class... Args>
void Dispatch(const Handler& handler, Args&&... args) {
    if (!handler) return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleUnknownException();
    }
}

// The classic focus mark: a dotted rectangle, drawn whenever the control has the focus (the style may
// hide its own mark until the keyboard has been used, which leaves a keyboard user guessing).
void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color);

// Qt tells a screen reader of every name and description set, changed or not: these set only a change.
void SetAccessibleName(QWidget* control, const QString& name);
void SetAccessibleDescription(QWidget* control, const QString& description);

// Keeps control covering its parent's client area from now on.
void FollowParentClientArea(QWidget* control);
// Where a control aligned to parent's client area lies: parent's whole area, or a form's scrolled one.
QRect ClientAreaOf(QWidget* parent, QWidget* control);

template <class Widget>
class TControlOf : public Widget {
public:
    explicit TControlOf(QWidget* parent) : Widget(parent) {}
    TControlOf(const TControlOf&) = delete;
    TControlOf& operator=(const TControlOf&) = delete;

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetLeft(int value) { this->move(value, this->y()); }
    void SetTop(int value) { this->move(this->x(), value); }
    void SetWidth(int value) { this->resize(value, this->height()); }
    void SetHeight(int value) { this->resize(this->width(), value); }
    void SetBounds(int left, int top, int width, int height) { this->setGeometry(left, top, width, height); }

    // The control's own flags, as the program sets them; a control on a hidden or disabled parent keeps
    // its own. Qt's isVisible() and isEnabled() answer for the effect instead: the control and every
    // parent shown, or enabled.
    bool Visible() const { return !this->isHidden(); }
    void SetVisible(bool value) { this->setVisible(value); }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool value) { this->setEnabled(value); }

    void SetFocus() { this->setFocus(Qt::OtherFocusReason); }

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption) {
        if (caption == caption_ && captionSet_) return;
        caption_ = caption;
        captionSet_ = true;
        CaptionChanged(ToQString(caption_));
    }

    TColor Color() const { return color_; }
    void SetColor(TColor color) {
        if (color == color_) return;
        color_ = color;
        ColorChanged();
    }

    void SetFont(const TFontSpec& spec) {
        this->setFont(MakeFont(spec));
        if (spec.Color != clWindowText) {
            QPalette palette = this->palette();
            palette.setColor(QPalette::WindowText, ToQColor(spec.Color));
            this->setPalette(palette);
        }
    }

    void SetAlign(TAlign align) {
        if (align == align_) return;
        align_ = align;
        if (align == alClient) FollowParentClientArea(this);
    }

    TNotifyEvent OnClick;

protected:
    virtual void CaptionChanged(const QString& caption) { SetAccessibleName(this, caption); }
    virtual void ColorChanged() { this->update(); }

private:
    AnsiString caption_;
    bool captionSet_ = false;
    TColor color_ = clBtnFace;
    TAlign align_ = alNone;
};

}  // namespace vcl
