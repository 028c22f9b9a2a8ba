// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns of the controls beyond what Qt's own
// widgets tell it, and what Qt would tell it wrongly: the accessible objects Qt is given for the program's
// forms and controls. The objects of the controls are in files of their own (AccessibleButton.h,
// AccessibleTextBox.h, CaptionText.h).

class QAccessibleInterface;
class QObject;
class QWidget;

namespace platform {

// The accessible object of one of the component layer's controls, or null where the object is none of
// them.
using TControlAccessibleFactory = QAccessibleInterface* (*)(QObject* object);

// Makes forms known as windows and names the application so that every screen reader can use the name
// (Latin letters: the program's name or its desktop entry's); every other object is asked of controls
// first. Installed at start-up, before any control exists.
void InstallAccessibleObjects(TControlAccessibleFactory controls);

// A form says so itself as it is made: a top-level widget marked so.
void MarkAsForm(QWidget* form);
bool IsForm(const QObject* object);

}  // namespace platform
