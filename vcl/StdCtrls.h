// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Labels, push buttons, the group box and radio buttons.

#include "vcl/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

class QStyleOptionButton;

namespace vcl {

// A one-line label that sizes itself to its caption. It paints no background of its own, so its
// parent's colour shows through, and it lies beneath every windowed sibling. One made focusable shows the
// focus mark around its text; its keys do nothing.
class TLabel : public TControlOf<QLabel> {
public:
    explicit TLabel(QWidget* parent);
    void SetFont(const TFontSpec& spec);

protected:
    void CaptionChanged(const QString& caption) override;
    void paintEvent(QPaintEvent* event) override;
};

// A push button; Space, Return and Enter press it when it has the focus, once however long the key is held.
class TButton : public TControlOf<QPushButton> {
public:
    explicit TButton(QWidget* parent);
    // A button that is no tab stop is passed over by Tab but still takes the focus on a click.
    void SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }
    bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }

protected:
    void CaptionChanged(const QString& caption) override;
    void keyPressEvent(QKeyEvent* event) override;
    // As the style paints it, with a disabled button's text kept visible on its face and a focus mark
    // drawn in the colour of its text.
    void paintEvent(QPaintEvent* event) override;
};

// A group box; its title takes effect when it is first shown, and its frame is drawn as plain lines in the shades the
// style gives it (the style would stretch a picture over the whole box, on helper threads, at every display).
class TGroupBox : public TControlOf<QGroupBox> {
public:
    explicit TGroupBox(QWidget* parent);
    // Focusing the group puts the focus on its checked button, or on its first control that takes it when
    // none is checked, every time (Qt would return to whichever child had it last).
    void SetFocus();

protected:
    void CaptionChanged(const QString& caption) override;
    void initStyleOption(QStyleOptionGroupBox* option) const override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The title waits while the box is hidden: setting it measures it in its font, which loads that font
    // before anything is shown in it.
    QString pendingTitle_;
    bool titlePending_ = false;
};

// A radio button with the classic behaviour: checking it, by the user or by code, runs its click event
// once and unchecks its siblings; unchecking it by code runs nothing, and can leave every button of the
// group unchecked; a click anywhere in its bounds checks it; its caption wraps inside its width.
class TRadioButton : public TControlOf<QRadioButton> {
public:
    explicit TRadioButton(QWidget* parent);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

protected:
    void CaptionChanged(const QString& caption) override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;
    // The style's indicator fill and ring colours, as it paints them on what lies behind the option.
    std::pair<QColor, QColor> IndicatorColours(const QStyleOptionButton& option) const;
};

}  // namespace vcl
