// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Identity.h"

#include <QGuiApplication>

namespace komptest {

QString DesktopId() { return QStringLiteral(KOMPTEST_APP_ID); }

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(DesktopId()), QSize(size, size));
    return icon;
}

void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(DesktopId());
    QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace komptest
