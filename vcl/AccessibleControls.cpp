// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/AccessibleControls.h"

#include "platform/Accessibility.h"
#include "platform/AccessibleButton.h"
#include "platform/AccessibleTextBox.h"
#include "platform/CaptionText.h"
#include "platform/Reach.h"
#include "platform/UnseenControls.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QAccessibleWidget>

namespace vcl {

namespace {

// A panel with a click event is a push button a screen reader can press; one marked visited says so.
// Its caption is its text, which a reader's flat review shows in place of the name (the strip's cells
// then read as their numbers in a row, not as 24 long names on one line).
class TPanelAccessible : public QAccessibleWidget, public platform::TCaptionText {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && Panel()->OnClick) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString Caption() const override { return ToQString(Panel()->Caption()); }
    QRect CaptionRect() const override { return rect(); }

    QAccessible::Role role() const override { return Panel()->OnClick ? QAccessible::Button : QAccessible::Pane; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.traversed = Panel()->Visited();
        platform::ReportWhatTheUserSees(state, Panel());
        return state;
    }

    QStringList actionNames() const override {
        if (!platform::SeenByUser(Panel())) return {};
        QStringList names = QAccessibleWidget::actionNames();
        if (Panel()->OnClick) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (!platform::SeenByUser(Panel())) return;
        if (name == pressAction() && Panel()->OnClick) {
            if (Panel()->isEnabled()) Panel()->Click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
};

// Our controls have no meta-objects of their own, so Qt asks about them under their Qt base class's
// name: tell them apart by type.
QAccessibleInterface* ControlFactory(QObject* object) {
    if (auto* panel = dynamic_cast<TPanel*>(object)) return new TPanelAccessible(panel);
    if (auto* edit = dynamic_cast<TRichEdit*>(object)) return platform::NewTextBoxAccessible(edit);
    if (auto* button = dynamic_cast<TButton*>(object))
        return platform::NewButtonAccessible(button, QAccessible::Button);
    if (auto* radio = dynamic_cast<TRadioButton*>(object))
        return platform::NewButtonAccessible(radio, QAccessible::RadioButton);
    return nullptr;
}

}  // namespace

void RegisterAccessibleControls() { platform::InstallAccessibleObjects(ControlFactory); }

}  // namespace vcl
