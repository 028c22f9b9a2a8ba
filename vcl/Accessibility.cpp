// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Accessibility.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace vcl {

namespace {

// A panel with a click event is a push button a screen reader can press; one marked visited says so.
class TPanelAccessible : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QAccessible::Role role() const override { return Panel()->OnClick ? QAccessible::Button : QAccessible::Pane; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.traversed = Panel()->Visited();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Panel()->OnClick) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction() && Panel()->OnClick) {
            if (Panel()->isEnabled()) Panel()->Click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
};

// An option of an answer group. Qt reports a radio button in a titled group box as labelled by the box,
// and a screen reader then says the box's name with every option it reaches; the box's name carries the
// question, said once as the focus enters the box, so an option is labelled by nothing but its text.
class TRadioButtonAccessible : public QAccessibleWidget {
public:
    explicit TRadioButtonAccessible(TRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            if (Button()->isEnabled()) Button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        const QAccessibleInterface* box = parent();
        relations.removeIf(
            [box](const auto& relation) { return relation.second == QAccessible::Label && relation.first == box; });
        return relations;
    }

private:
    TRadioButton* Button() const { return static_cast<TRadioButton*>(widget()); }
};

// Our controls have no meta-objects of their own, so Qt asks about them under their Qt base class's
// name: tell them apart by type.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* panel = dynamic_cast<TPanel*>(object)) return new TPanelAccessible(panel);
    if (auto* button = dynamic_cast<TRadioButton*>(object)) return new TRadioButtonAccessible(button);
    if (auto* form = dynamic_cast<TForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

void RegisterAccessibleControls() {
    static const bool registered = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)registered;
}

void RenewForScreenReaders(QWidget* control) {
    QList<QWidget*> widgets = control->findChildren<QWidget*>();
    widgets.prepend(control);
    for (QWidget* widget : widgets)
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void FocusForScreenReaders(QWidget* control) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != control && !control->isAncestorOf(focused))) return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace vcl
