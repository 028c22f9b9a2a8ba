// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The accessible objects of push buttons and radio buttons, and of a box whose buttons are labelled by
// their own text.

#include <QAccessible>

class QAbstractButton;
class QAccessibleInterface;
class QObject;
class QWidget;

namespace platform {

// A push button or a radio button (role), described as Qt describes it, offering nothing and taking no
// action while the user cannot see it.
QAccessibleInterface* NewButtonAccessible(QAbstractButton* button, QAccessible::Role role);
// The buttons in box are labelled by nothing but their own text, where Qt reports those of a titled
// group box labelled by the box (a screen reader then says the box's name with every button).
void LabelButtonsByOwnTextOnly(QWidget* box);
// The accessible object of a box marked so, or null where object is none.
QAccessibleInterface* NewOwnTextBoxAccessible(QObject* object);

}  // namespace platform
