// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/StdCtrls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vcl {

TLabel::TLabel(QWidget* parent) : TControlOf(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAutoFillBackground(false);
    setMargin(0);
    setIndent(0);
    lower();
}

void TLabel::SetFont(const TFontSpec& spec) {
    TControlOf::SetFont(spec);
    adjustSize();
}

void TLabel::CaptionChanged(const QString& caption) {
    setText(caption);
    adjustSize();
    TControlOf::CaptionChanged(caption);
}

void TLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    DrawFocusMark(painter, rect(), palette().color(QPalette::WindowText));
}

TButton::TButton(QWidget* parent) : TControlOf(parent) {
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick, this); });
}

void TButton::CaptionChanged(const QString& caption) {
    setText(caption);
    TControlOf::CaptionChanged(caption);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // One press is one click: a held key's repeats press nothing, not even the control that takes
        // the focus after the first click.
        if (!event->isAutoRepeat()) click();
        return;
    }
    TControlOf::keyPressEvent(event);
}

TGroupBox::TGroupBox(QWidget* parent) : TControlOf(parent) {}

void TGroupBox::SetFocus() {
    QWidget* first = nullptr;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Any policy but none: Qt keeps only one button of an exclusive group in the Tab chain.
        if (!widget || !widget->isVisibleTo(this) || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!first) first = widget;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TGroupBox::CaptionChanged(const QString& caption) {
    setTitle(caption);
    TControlOf::CaptionChanged(caption);
}

TRadioButton::TRadioButton(QWidget* parent) : TControlOf(parent) {
    setAutoExclusive(true);
    // Only a change to checked runs the click event, so a user's click runs it once and a check by code
    // runs it too, synchronously.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked) Dispatch(OnClick, this);
    });
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == isChecked()) return;
    if (checked) {
        setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button: lift the exclusivity around it.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

void TRadioButton::CaptionChanged(const QString& caption) {
    setText(caption);
    TControlOf::CaptionChanged(caption);
    update();
}

bool TRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

QRect TRadioButton::TextRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    return rect().adjusted(indicator.width() + spacing, 0, 0, 0);
}

void TRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    indicator.rect.moveTop((height() - indicator.rect.height()) / 2);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    const QRect textArea = TextRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    painter.drawItemText(textArea, flags, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        const QRect textBounds = painter.fontMetrics().boundingRect(textArea, flags, text());
        DrawFocusMark(painter, textBounds.adjusted(-2, -1, 2, 1) & rect(), palette().color(QPalette::WindowText));
    }
}

}  // namespace vcl
