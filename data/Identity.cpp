// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Identity.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdint>

namespace komptest {

namespace {

struct IconImage {
    int size;
    const std::uint32_t* pixels;
};

#include "IconPixels.inc"

}  // namespace

QString DesktopId() { return QStringLiteral(KOMPTEST_APP_ID); }

QIcon ProgramIcon() {
    QIcon icon;
    for (const IconImage& image : kIconImages) {
        // The image only borrows the table; the pixmap made from it holds a copy.
        const QImage pixels(reinterpret_cast<const uchar*>(image.pixels), image.size, image.size,
                            QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(DesktopId());
    QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace komptest
