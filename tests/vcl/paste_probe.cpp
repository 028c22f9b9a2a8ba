// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bare QTextEdit, with none of the box's own handling, given Ctrl+V while the clipboard holds data without
// a single format (as an X clipboard nobody owns). Prints "pasted" and ends normally where Qt survives it.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("вопрос"));
    edit.show();
    edit.setFocus();
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    std::printf("pasted: %s\n", qPrintable(edit.toPlainText()));
    return 0;
}
