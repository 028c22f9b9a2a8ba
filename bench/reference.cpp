// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for start-up, memory and idle figures: a bare Qt Widgets window with one label, shown
// maximized, nothing else.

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
