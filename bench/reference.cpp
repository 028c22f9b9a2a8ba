// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bare Qt Widgets window with one label, shown maximized, nothing else: the floor beside the program's
// first screen in plain Qt (samescreen.cpp), and the yardstick of the idle figures.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference"));
    QLabel label(QStringLiteral("Label"), &window);
    label.move(24, 32);
    window.showMaximized();
    return application.exec();
}
