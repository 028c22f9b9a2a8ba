// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: turns the icon's drawing (XPM, a text file kept in the sources) into the PNG that the icon
// theme installs, keeping its palette of at most 16 colours.
//
// Usage: icon2png INPUT.xpm OUTPUT.png SIZE

#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon2png INPUT.xpm OUTPUT.png SIZE\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]), "XPM");
    const int size = std::atoi(argv[3]);
    if (image.isNull() || image.width() != size || image.height() != size) {
        std::fprintf(stderr, "icon2png: %s is no %dx%d XPM image\n", argv[1], size, size);
        return 1;
    }
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() > 16) {
        std::fprintf(stderr, "icon2png: %s has more than 16 colours\n", argv[1]);
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG", 9)) {
        std::fprintf(stderr, "icon2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
