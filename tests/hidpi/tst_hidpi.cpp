// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window at a scale factor of 2 (QT_SCALE_FACTOR=2, set by the build for this test): the same test
// screen in the same logical pixels, drawn at twice the size in device pixels, text drawn at the device's
// resolution rather than enlarged, and nothing cut. A screenshot of the test screen is kept.

#include "platform/Contrast.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <map>

using namespace testdata;

namespace {

constexpr int kScale = 2;

// Where a control lies in the window's screenshot, in device pixels.
QRect DeviceRect(QWidget* control) {
    const QRect logical(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    return QRect(logical.topLeft() * kScale, logical.size() * kScale);
}

// Runs of lime pixels along one row of the image: start and length of each.
std::vector<std::pair<int, int>> LimeRuns(const QImage& image, int y, int x0, int x1, QRgb face) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = x0; x <= x1; ++x) {
        const bool lime = x < x1 && image.pixel(x, y) == face;
        if (lime && start < 0) start = x;
        if (!lime && start >= 0) {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    return runs;
}

// Of the 2x2 blocks of device pixels that make up one logical pixel each, the share holding ink that are
// not all one colour. Text enlarged from a logical-pixel bitmap has none; text drawn at the device's
// resolution has many (glyph edges fall inside logical pixels).
double FineInkShare(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;  // the background is the area's commonest colour
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int ink = 0, fine = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1),
                       d = image.pixel(x + 1, y + 1);
            if (a == background && b == background && c == background && d == background) continue;
            ++ink;
            if (!(a == b && b == c && c == d)) ++fine;
        }
    return ink ? double(fine) / ink : 0;
}

// The control's text fits inside it on one line.
bool FitsOnOneLine(QWidget* control, const QString& text, int margin) {
    return QFontMetrics(control->font()).horizontalAdvance(text) + 2 * margin <= control->width();
}

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void testScreenAtTwiceTheSize();
};

void TestHiDpi::testScreenAtTwiceTheSize() {
    TestWindow w;
    TBForm1* f = w.Form();
    QCOMPARE(f->devicePixelRatioF(), 2.0);
    QCOMPARE(f->size(), QSize(1280, 800));  // the 2560x1600 screen in logical pixels, maximized

    w.Start(1);
    for (int n = 1; n <= QuestionCount; ++n) w.Show(n);
    w.Pick(2);
    TestWindow::Click(f->Button4);

    const QPixmap shot = f->grab();
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), f->size() * kScale);
    QVERIFY2(image.save(QStringLiteral(KOMPTEST_HIDPI_SHOT)), KOMPTEST_HIDPI_SHOT);

    // The same layout in logical pixels: cells 40 wide, side by side from the strip's left edge.
    for (int n = 1; n <= QuestionCount; ++n) QCOMPARE(f->P(n)->geometry(), QRect(40 * (n - 1), 0, 40, 40));
    // In device pixels, measured in the picture: 24 cells 80 pixels apart, each a green face between a
    // bevel two pixels wide, light on the left and dark on the right (one logical pixel each).
    const QRect strip = DeviceRect(f->Panel3);
    const int y = strip.top() + 3 * kScale;  // above the numbers
    // The shown cells' face: lime, or the green it is darkened to where it must stand out 3:1 from the
    // plain face of the strip.
    const QColor face = image.pixelColor(DeviceRect(f->P(1)).left() + 4, y);
    const QColor plain = f->P(1)->palette().color(QPalette::Button);
    QVERIFY2(face.hsvHue() == 120 && face.red() == 0 && face.blue() == 0 && platform::ContrastRatio(face, plain) >= 3.0,
             qPrintable(face.name() + QStringLiteral(" against ") + plain.name()));
    const auto runs = LimeRuns(image, y, strip.left(), strip.right() + 1, face.rgb());
    QCOMPARE(int(runs.size()), QuestionCount);
    const QRgb light = f->P(1)->palette().color(QPalette::Light).rgb();
    const QRgb dark = f->P(1)->palette().color(QPalette::Dark).rgb();
    for (int n = 1; n <= QuestionCount; ++n) {
        const auto [start, length] = runs[static_cast<size_t>(n - 1)];
        const QRect cell = DeviceRect(f->P(n));
        const QString where = QStringLiteral("cell %1: lime from %2, %3 pixels, cell from %4")
                                  .arg(n)
                                  .arg(start)
                                  .arg(length)
                                  .arg(cell.left());
        QCOMPARE(cell.width(), 80);
        QVERIFY2(start == cell.left() + 2 && length == 76, qPrintable(where));
        QVERIFY2(image.pixel(cell.left(), y) == light && image.pixel(cell.left() + 1, y) == light, qPrintable(where));
        QVERIFY2(image.pixel(cell.right() - 1, y) == dark && image.pixel(cell.right(), y) == dark, qPrintable(where));
    }

    // Sharp text: the topic line, the question and the score drawn at the device's resolution.
    for (QWidget* text : std::initializer_list<QWidget*>{f->Lab1, f->RichEdit1->viewport(), f->Lab2, f->P(12)}) {
        const double share = FineInkShare(image, DeviceRect(text));
        QVERIFY2(share > 0.3, qPrintable(QStringLiteral("%1: %2").arg(text->objectName()).arg(share)));
    }

    // Nothing cut: each text fits its control, and each control of the test screen lies in the window.
    struct Text {
        QWidget* control;
        QString text;
        int margin;
    };
    const Text texts[] = {
        {f->Lab1, f->Lab1->text(), 0},       {f->Lab2, f->Lab2->text(), 0},       {f->Lab3, f->Lab3->text(), 0},
        {f->Button4, f->Button4->text(), 4}, {f->Button5, f->Button5->text(), 4}, {f->P(24), QStringLiteral("24"), 2},
        {f->Button1, f->Button1->text(), 4},
    };
    for (const Text& t : texts)
        QVERIFY2(FitsOnOneLine(t.control, t.text, t.margin), qPrintable(t.control->objectName()));
    for (int k = 1; k <= 4; ++k) {
        vcl::TRadioButton* option = f->RadioButton(k);
        const QRect needed = QFontMetrics(option->font())
                                 .boundingRect(option->rect().adjusted(24, 0, 0, 0), Qt::TextWordWrap, option->text());
        QVERIFY2(needed.height() <= option->height(), qPrintable(option->objectName()));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{f->Panel2, f->Panel3, f->RichEdit1, f->GroupBox1, f->Lab2,
                                                            f->Lab3, f->Button4, f->Button5, f->P(24)}) {
        const QRect inWindow(control->mapTo(f, QPoint(0, 0)), control->size());
        QVERIFY2(f->rect().contains(inWindow), qPrintable(control->objectName()));
    }
}

KOMPTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
