// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Contrast.h"

#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// colour where it has at least `kept` against background, else mixed towards black or white to `moved`.
QColor StandingOut(const QColor& text, const QColor& background, double kept, double moved) {
    if (ContrastRatio(text, background) >= kept) return text;
    // Further the way the colour already lies from the background (a lime lighter than a grey face gets
    // lighter still), unless that extreme cannot reach the figure and the other stands out more.
    const QColor own = Luminance(text) >= Luminance(background) ? QColor(Qt::white) : QColor(Qt::black);
    const QColor other = own == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor extreme =
        ContrastRatio(own, background) >= moved || ContrastRatio(own, background) >= ContrastRatio(other, background)
            ? own
            : other;
    const QColor from = text.toRgb();
    // In twentieths, so that the colour keeps as much of its own hue as it can.
    for (int step = 1; step < 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(from.redF() + (extreme.redF() - from.redF()) * t),
                                              float(from.greenF() + (extreme.greenF() - from.greenF()) * t),
                                              float(from.blueF() + (extreme.blueF() - from.blueF()) * t));
        if (ContrastRatio(mixed, background) >= moved) return mixed;
    }
    return extreme;
}

}  // namespace

QColor ReadableOn(const QColor& text, const QColor& background) {
    return StandingOut(text, background, kReadableContrast, kMovedContrast);
}

QColor ReadableDimOn(const QColor& text, const QColor& background) {
    return StandingOut(text, background, kReadableContrast, kReadableContrast);
}

QColor VisibleOn(const QColor& mark, const QColor& background) {
    return StandingOut(mark, background, kVisibleMarkContrast, kVisibleMarkContrast);
}

QColor BackgroundBehind(const QWidget* control) {
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* own = dynamic_cast<const TOwnBackground*>(w)) return own->OwnBackground();
        if (w->autoFillBackground() || w->isWindow()) return w->palette().color(w->backgroundRole());
    }
    return QGuiApplication::palette().color(QPalette::Window);
}

QPalette WithReadableText(QPalette palette, QPalette::ColorRole role, const QColor& background) {
    palette.setColor(palette.currentColorGroup(), role, ReadableOn(palette.color(role), background));
    return palette;
}

}  // namespace platform
