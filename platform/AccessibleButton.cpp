// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AccessibleButton.h"

#include "platform/CaptionText.h"
#include "platform/Reach.h"
#include "platform/UnseenControls.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QStyle>

namespace platform {

namespace {

// The property of a box whose buttons are labelled by their own text only.
constexpr char kOwnTextOnlyProperty[] = "komptestOwnTextOnly";

// A push button or a radio button, described as Qt describes it; one the user cannot see offers no
// action and takes none (Qt's own would press a hidden button or take the focus to a covered one).
class TButtonAccessible : public QAccessibleWidget, public TCaptionText {
public:
    TButtonAccessible(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    // A radio button's own text is text to a screen reader, which it reviews by word and by character
    // (without it, Orca takes the whole name as one word).
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && role() == QAccessible::RadioButton)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString Caption() const override { return Button()->text(); }
    QRect CaptionRect() const override {
        const QStyle* style = Button()->style();
        const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, Button()) +
                              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, Button());
        return rect().adjusted(indicator, 0, 0, 0);
    }

    // Named by its text (the caption), unless given a name of its own: Qt would name a button without one
    // after its group box's title.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        state.pressed = !Button()->isChecked() && Button()->isDown();
        ReportWhatTheUserSees(state, widget());
        return state;
    }

    QStringList actionNames() const override {
        if (!SeenByUser(widget())) return {};
        QStringList names;
        if (widget()->isEnabled()) names << (Button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (!SeenByUser(widget()) || !widget()->isEnabled()) return;
        if (name == pressAction() || name == toggleAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

    // Qt reports a radio button in a titled group box as labelled by the box, and a screen reader then says
    // the box's name with every option it reaches; in a box marked so, a button is labelled by nothing but
    // its text.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        const QWidget* parentWidget = widget()->parentWidget();
        if (!parentWidget || !parentWidget->property(kOwnTextOnlyProperty).toBool()) return relations;
        const QAccessibleInterface* box = parent();
        relations.removeIf(
            [box](const auto& relation) { return relation.second == QAccessible::Label && relation.first == box; });
        return relations;
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A box whose buttons are labelled by their own text: its name is said once as the focus enters it,
// never with each button. Orca 48 and 51 say the name of the nearest named panel or filler above a radio
// button with every button (orca/generator.py, _generate_radio_button_group: without a member-of
// relation, which Qt does not give, each button is "new" to the group), and Orca 43 shows it twice on the
// braille line; a paragraph is neither, and every Orca says its name as the focus enters it.
class TOwnTextBoxAccessible : public QAccessibleWidget {
public:
    explicit TOwnTextBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::Paragraph) {}
};

}  // namespace

QAccessibleInterface* NewButtonAccessible(QAbstractButton* button, QAccessible::Role role) {
    return new TButtonAccessible(button, role);
}

void LabelButtonsByOwnTextOnly(QWidget* box) { box->setProperty(kOwnTextOnlyProperty, true); }

QAccessibleInterface* NewOwnTextBoxAccessible(QObject* object) {
    if (object->isWidgetType() && object->property(kOwnTextOnlyProperty).toBool())
        return new TOwnTextBoxAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace platform
