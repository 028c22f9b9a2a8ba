// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text the candidate reads stands out from what lies behind it by at least 4.5:1, measured on the
// X server's picture of the real window at each step of a test: the choice of variant, the test screen,
// the result with the frozen options. Run by x11-session.sh once for each palette: the default one and,
// through the qt6ct platform theme, the colour scheme that KOMPTEST_COLOR_SCHEME names.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

#include "support/Answers.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "vcl/Contrast.h"

namespace {

// What a piece of text on the screen measures: its background is the commonest colour of its area, its
// text colour the one standing out most from that, and ink the pixels standing out at all.
struct Measured {
    QColor background;
    QColor text;
    double ratio = 1;
    int ink = 0;
};

// Fewer pixels than a stroke of one letter: no text there.
constexpr int kInk = 8;

Measured Measure(const QImage& shot, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
    Measured m;
    int most = 0;
    for (const auto& [rgb, count] : counts)
        if (count > most) {
            most = count;
            m.background = QColor(rgb);
        }
    m.text = m.background;
    for (const auto& [rgb, count] : counts) {
        const double ratio = vcl::ContrastRatio(QColor(rgb), m.background);
        if (ratio > 1.2) m.ink += count;
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.text = QColor(rgb);
        }
    }
    return m;
}

// A control's area on the screen, less a margin (a button's frame, a panel's bevel).
QRect OnScreen(const QWidget* widget, int margin = 0) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).adjusted(margin, margin, -margin, -margin);
}

// The text of a radio button: right of its indicator.
QRect OptionText(const QWidget* option) {
    QStyleOptionButton style;
    style.initFrom(option);
    const int skip = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &style, option) +
                     option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &style, option);
    return OnScreen(option).adjusted(skip, 0, 0, 0);
}

// The title of a group box: its top strip, as wide as the title.
QRect GroupTitle(const QGroupBox* group) {
    const int width = group->fontMetrics().horizontalAdvance(group->title()) + 20;
    return QRect(group->mapToGlobal(QPoint(0, 0)), QSize(width, group->fontMetrics().height() + 2));
}

// Texts to measure: what each is, and its area on the screen.
using Texts = std::vector<std::pair<QString, QRect>>;

// The X server's picture of the screen once the window has painted: the same in two pictures in a row,
// with ink in every area to be measured (or, after ten seconds, whatever it shows then).
QImage Screen(const QString& name, const Texts& texts) {
    QImage shot;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QTest::qWait(50);
        const QImage before = shot;
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const bool inked = std::all_of(texts.begin(), texts.end(),
                                       [&](const auto& text) { return Measure(shot, text.second).ink >= kInk; });
        if ((shot == before && inked) || clock.hasExpired(10000)) break;
    }
    QString dir = qEnvironmentVariable("KOMPTEST_ARTIFACTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        shot.save(dir + u'/' + name + QStringLiteral(".png"));
    }
    return shot;
}

}  // namespace

class TestX11Contrast : public QObject {
    Q_OBJECT

private slots:
    void paletteIsTheSchemes();
    void everyTextStandsOut();

private:
    QStringList failures_;
    // Measures every text on the screen in one state of the window; a failure is noted, not fatal, so that
    // every text of every state is measured and printed.
    void Check(const QString& state, const Texts& texts);
};

// The scheme's window colour is the application's: the test measures the palette it names.
void TestX11Contrast::paletteIsTheSchemes() {
    const QString scheme = qEnvironmentVariable("KOMPTEST_COLOR_SCHEME");
    if (scheme.isEmpty()) {
        QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORMTHEME"), QString());
        return;
    }
    QFile file(scheme);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString active;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("active_colors=")) active = QString::fromLatin1(line.mid(14));
    const QStringList colours = active.split(QStringLiteral(", "));
    QVERIFY2(colours.size() > QPalette::Window, qPrintable(active));
    QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Window),
             QColor::fromString(colours[QPalette::Window]));
    QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::WindowText),
             QColor::fromString(colours[QPalette::WindowText]));
}

void TestX11Contrast::Check(const QString& state, const Texts& texts) {
    const QImage shot = Screen(state, texts);
    for (const auto& [what, area] : texts) {
        const Measured m = Measure(shot, area);
        qInfo("%-8s %-20s %5.2f:1  %s on %s, %d pixels of ink", qPrintable(state), qPrintable(what), m.ratio,
              qPrintable(m.text.name()), qPrintable(m.background.name()), m.ink);
        // Some ink, so that the area holds the text; enough contrast for a low-vision reader.
        if (m.ink < kInk)
            failures_ << QStringLiteral("%1 %2: no text").arg(state, what);
        else if (m.ratio < 4.5)  // WCAG's figure for text
            failures_ << QStringLiteral("%1 %2: %3:1, %4 on %5")
                             .arg(state, what)
                             .arg(m.ratio, 0, 'f', 2)
                             .arg(m.text.name(), m.background.name());
    }
}

void TestX11Contrast::everyTextStandsOut() {
    TestWindow w;
    QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 10000);
    Check(QStringLiteral("choice"), {{QStringLiteral("topic"), OnScreen(w->Lab1)},
                                     {QStringLiteral("Вариант 1"), OnScreen(w->Button1, 4)},
                                     {QStringLiteral("Вариант 2"), OnScreen(w->Button2, 4)},
                                     {QStringLiteral("Вариант 3"), OnScreen(w->Button3, 4)}});

    // The test screen: three questions shown (their cells lime), the rest not yet.
    w.Start(1);
    w.Show(2);
    w.Show(3);
    QVERIFY(w->GroupBox1->isEnabled());
    Texts test = {{QStringLiteral("topic"), OnScreen(w->Lab1)},
                  {QStringLiteral("cell shown"), OnScreen(w->P(2), 2)},
                  {QStringLiteral("cell not shown"), OnScreen(w->P(14), 2)},
                  {QStringLiteral("question"), OnScreen(w->RichEdit1, 3)},
                  {QStringLiteral("group title"), GroupTitle(w->GroupBox1)}};
    for (int k = 1; k <= 4; ++k) test.push_back({QStringLiteral("option %1").arg(k), OptionText(w->RadioButton(k))});
    Check(QStringLiteral("test"), test);

    // The result: score and time, the options frozen, both buttons enabled.
    for (int n = 4; n <= testdata::QuestionCount; ++n) w.Show(n);
    w.Show(5);
    QTest::mouseClick(w->Button4, Qt::LeftButton);
    QVERIFY(w->Lab2->isVisible() && !w->GroupBox1->isEnabled());
    Texts result = {{QStringLiteral("score"), OnScreen(w->Lab2)},
                    {QStringLiteral("time"), OnScreen(w->Lab3)},
                    {QStringLiteral("cell shown"), OnScreen(w->P(24), 2)},
                    {QStringLiteral("question"), OnScreen(w->RichEdit1, 3)},
                    {QStringLiteral("group title"), GroupTitle(w->GroupBox1)},
                    {QStringLiteral("Результат"), OnScreen(w->Button4, 4)},
                    {QStringLiteral("Очистить"), OnScreen(w->Button5, 4)}};
    for (int k = 1; k <= 4; ++k)
        result.push_back({QStringLiteral("frozen option %1").arg(k), OptionText(w->RadioButton(k))});
    Check(QStringLiteral("result"), result);

    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(QStringLiteral("; "))));
}

// The colour scheme goes to qt6ct through a configuration of this run's own, before the application
// object reads its platform theme.
int main(int argc, char* argv[]) {
    QTemporaryDir config;
    const QString scheme = qEnvironmentVariable("KOMPTEST_COLOR_SCHEME");
    if (!scheme.isEmpty()) {
        QDir(config.path()).mkpath(QStringLiteral("qt6ct"));
        QFile file(config.path() + QStringLiteral("/qt6ct/qt6ct.conf"));
        if (!file.open(QIODevice::WriteOnly)) return 2;
        file.write("[Appearance]\ncustom_palette=true\nstyle=Fusion\ncolor_scheme_path=" + scheme.toUtf8() + "\n");
        file.close();
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
    }
    vcl::TApplication application(argc, argv);
    TestX11Contrast tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_x11_contrast.moc"
