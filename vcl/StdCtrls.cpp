// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/StdCtrls.h"

#include "platform/Contrast.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>
#include <utility>
#include <vector>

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

void TLabel::paintEvent(QPaintEvent*) {
    // As QLabel paints one line of plain text, in the layout's colour made readable on the parent's.
    QPainter painter(this);
    const QPalette readable = platform::WithReadableText(palette(), foregroundRole(), platform::BackgroundBehind(this));
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), readable,
                          isEnabled(), text(), foregroundRole());
    // The result line takes the focus: its mark is drawn in the colour of its text.
    if (hasFocus()) DrawFocusMark(painter, rect(), readable.color(foregroundRole()));
}

void TLabel::CaptionChanged(const QString& caption) {
    // The name first: a label with a name of its own does not announce its text as its name a second time.
    TControlOf::CaptionChanged(caption);
    setText(caption);
    adjustSize();
}

TButton::TButton(QWidget* parent) : TControlOf(parent) {
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick, this); });
}

// A button is named by its text, which Qt announces to a screen reader as it is set; an accessible name
// set beside it would be announced a second time.
void TButton::CaptionChanged(const QString& caption) { setText(caption); }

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

namespace {

// The lightest and the darkest of the colours the style paints a button's face in for option (a gradient,
// lighter or darker than the palette's button colour by the style's own measure). Asked of the style's
// own picture of the face, once for each look.
std::pair<QColor, QColor> FaceRange(const QWidget* button, const QStyleOptionButton& option) {
    struct Look {
        qint64 palette;
        int state;
        QSize size;
        std::pair<QColor, QColor> range;
    };
    static std::vector<Look> looks;
    const int state = int(option.state & (QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On |
                                          QStyle::State_HasFocus | QStyle::State_MouseOver));
    for (const Look& look : looks)
        if (look.palette == option.palette.cacheKey() && look.state == state && look.size == option.rect.size())
            return look.range;
    QImage picture(option.rect.size(), QImage::Format_RGB32);
    picture.fill(option.palette.color(QPalette::Window));
    {
        QPainter painter(&picture);
        QStyleOptionButton bevel = option;
        bevel.rect = picture.rect();
        bevel.text.clear();
        button->style()->drawControl(QStyle::CE_PushButtonBevel, &bevel, &painter, button);
    }
    std::pair<QColor, QColor> range{option.palette.color(QPalette::Button), option.palette.color(QPalette::Button)};
    const int x = picture.width() / 2;
    for (int y = 4; y < picture.height() - 4; ++y) {
        const QColor here = picture.pixelColor(x, y);
        if (platform::ContrastRatio(here, Qt::black) > platform::ContrastRatio(range.first, Qt::black))
            range.first = here;
        if (platform::ContrastRatio(here, Qt::black) < platform::ContrastRatio(range.second, Qt::black))
            range.second = here;
    }
    if (looks.size() >= 16) looks.erase(looks.begin());
    looks.push_back({option.palette.cacheKey(), state, option.rect.size(), range});
    return range;
}

// Of a face's range, the colour text stands out from least.
QColor Nearest(const std::pair<QColor, QColor>& range, const QColor& text) {
    return platform::ContrastRatio(text, range.first) < platform::ContrastRatio(text, range.second) ? range.first
                                                                                                    : range.second;
}

}  // namespace

void TButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QPalette& palette = option.palette;
    const std::pair<QColor, QColor> face = FaceRange(this, option);
    QColor text = palette.color(QPalette::ButtonText);
    if (!isEnabled()) {
        // Moved towards black or white, the text may come nearer the other end of the face: once more.
        text = platform::VisibleOn(text, Nearest(face, text));
        text = platform::VisibleOn(text, Nearest(face, text));
        palette.setColor(palette.currentColorGroup(), QPalette::ButtonText, text);
    }
    painter.drawControl(QStyle::CE_PushButton, option);
    if (hasFocus())
        DrawFocusMark(painter, rect().adjusted(4, 4, -4, -4), platform::ReadableOn(text, Nearest(face, text)));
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

void TGroupBox::initStyleOption(QStyleOptionGroupBox* option) const {
    QGroupBox::initStyleOption(option);
    // The title, also when the group is disabled, on the parent's colour.
    option->palette =
        platform::WithReadableText(option->palette, QPalette::WindowText, platform::BackgroundBehind(this));
}

void TGroupBox::CaptionChanged(const QString& caption) {
    if (isVisible()) {
        titlePending_ = false;
        setTitle(caption);
    } else {
        pendingTitle_ = caption;
        titlePending_ = true;
    }
    TControlOf::CaptionChanged(caption);
}

void TGroupBox::showEvent(QShowEvent* event) {
    if (titlePending_) {
        titlePending_ = false;
        setTitle(pendingTitle_);
    }
    TControlOf::showEvent(event);
}

void TGroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // The title as the style draws it, the frame by hand: where the style's frame lies, below the title,
    // an outline and a fainter line inside it, the shades of the style's picture over the panel's face
    // beneath. Opaque lines: Qt blends a translucent area of more than a few rows on helper threads.
    const int titleHeight = title().isEmpty()
                                ? 0
                                : std::max(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this),
                                           fontMetrics().height());
    const QRect frame = rect().adjusted(1, titleHeight + 4, 0, 0);
    if (frame.width() > 4 && frame.height() > 4) {
        const QColor face = palette().color(QPalette::Button);
        // Black at the given opacity (of 255) over the face.
        const auto shade = [&face](int alpha) {
            return QColor(face.red() * (255 - alpha) / 255, face.green() * (255 - alpha) / 255,
                          face.blue() * (255 - alpha) / 255);
        };
        const auto outline = [&painter](const QRect& box, const QColor& color) {
            painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), color);
            painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), color);
            painter.fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), color);
            painter.fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), color);
        };
        outline(frame, shade(26));
        outline(frame.adjusted(1, 1, -1, -1), shade(7));
    }
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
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

// Named by its text, as a push button is.
void TRadioButton::CaptionChanged(const QString& caption) {
    setText(caption);
    update();
}

bool TRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

std::pair<QColor, QColor> TRadioButton::IndicatorColours(const QStyleOptionButton& option) const {
    // Asked of the style's own picture of the indicator on what lies behind it, once for each look: the
    // fill at its middle, and the ring, the pixel of its left edge on the middle row that stands out most.
    struct Look {
        qint64 palette;
        int state;
        QSize size;
        QRgb behind;
        std::pair<QColor, QColor> colours;
    };
    static std::vector<Look> looks;
    const int state = int(option.state & (QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_HasFocus |
                                          QStyle::State_MouseOver));
    const QColor behind = platform::BackgroundBehind(this);
    for (const Look& look : looks)
        if (look.palette == option.palette.cacheKey() && look.state == state && look.size == option.rect.size() &&
            look.behind == behind.rgb())
            return look.colours;
    QImage picture(option.rect.size(), QImage::Format_RGB32);
    picture.fill(behind);
    {
        QPainter painter(&picture);
        QStyleOptionButton at = option;
        at.rect = picture.rect();
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &at, &painter, this);
    }
    const QColor fill = picture.pixelColor(picture.rect().center() + QPoint(1, 1));
    QColor ring = behind;
    for (int x = 0; x < std::min(3, picture.width()); ++x) {
        const QColor here = picture.pixelColor(x, picture.height() / 2);
        if (platform::ContrastRatio(here, behind) > platform::ContrastRatio(ring, behind)) ring = here;
    }
    if (looks.size() >= 16) looks.erase(looks.begin());
    looks.push_back({option.palette.cacheKey(), state, option.rect.size(), behind.rgb(), {fill, ring}});
    return {fill, ring};
}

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
    // The style's ring and fill; the dot is drawn here in a colour that stands out from the fill, frozen
    // or not (the style's own, a blend of the text colour, may not).
    const bool checked = indicator.state & QStyle::State_On;
    indicator.state = (indicator.state & ~QStyle::State_On) | QStyle::State_Off;
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
    // The ring is what shows that there is an option to pick: where the style's own (a fixed shade) does
    // not stand out from what lies behind, it is drawn again in a colour that does.
    const QColor behind = platform::BackgroundBehind(this);
    const QColor styleRing = IndicatorColours(indicator).second;
    if (const QColor visible = platform::VisibleOn(styleRing, behind); visible != styleRing) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(visible, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(indicator.rect).adjusted(1.25, 1.25, -0.25, -0.25));
        painter.restore();
    }
    if (checked) {
        const QColor fill = IndicatorColours(indicator).first;
        const QRectF ring = QRectF(indicator.rect).adjusted(1, 1, 0, 0);
        const qreal radius = std::max<qreal>(2.0, ring.width() / 4.6);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(platform::VisibleOn(option.palette.color(QPalette::Text), fill));
        painter.drawEllipse(ring.center(), radius, radius);
        painter.restore();
    }

    const QRect textArea = TextRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    // The option stays readable when frozen, a disabled group still showing the question's options, and
    // looks frozen still: its text is moved no further than readable, short of the active options' colour,
    // and slanted. A colour alone cannot tell the two states apart 3:1 and keep both readable 4.5:1 on a
    // mid or dark face (dusk, darker, waves); the slant shows in every palette. The letters are sheared
    // about the middle of the text, not set in the italic face: loading that face at the first result
    // held the window up long enough for a held key's repeats to pass for presses.
    QPalette readable = palette();
    const QColor own = readable.color(QPalette::WindowText);
    readable.setColor(readable.currentColorGroup(), QPalette::WindowText,
                      isEnabled() ? platform::ReadableOn(own, behind) : platform::ReadableDimOn(own, behind));
    painter.save();
    if (!isEnabled()) {
        const QPointF middle = QRectF(textArea).center();
        painter.translate(middle);
        painter.shear(-0.2, 0);
        painter.translate(-middle);
    }
    painter.drawItemText(textArea, flags, readable, isEnabled(), text(), QPalette::WindowText);
    painter.restore();
    if (hasFocus()) {
        const QRect textBounds = painter.fontMetrics().boundingRect(textArea, flags, text());
        DrawFocusMark(painter, textBounds.adjusted(-2, -1, 2, 1) & rect(), readable.color(QPalette::WindowText));
    }
}

}  // namespace vcl
