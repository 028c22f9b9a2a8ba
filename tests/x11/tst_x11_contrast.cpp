// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text the candidate reads stands out from what lies behind it by at least 4.5:1, and every mark
// (the checked dot, frozen or not; a shown cell's colour against a plain cell's; a focus frame; a disabled
// button's text) by at least 3:1, measured on the X server's picture of the real window at each step of
// a test: the choice of variant, the test screen, the result with the frozen options. Run by
// x11-session.sh once for each palette: the default one and, through the qt6ct platform theme, the colour
// scheme that KOMPTEST_COLOR_SCHEME names.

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

#include "platform/Contrast.h"
#include "support/Answers.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"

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
        const double ratio = platform::ContrastRatio(QColor(rgb), m.background);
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

// The middle of a radio button's indicator, where its dot is drawn when checked: half as wide as the
// ring, so that the ring itself stays out.
QRect DotArea(const QRadioButton* option) {
    QStyleOptionButton style;
    style.initFrom(option);
    QRect ring = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
    ring.moveTop((option->height() - ring.height()) / 2);
    const QRect middle(ring.topLeft() + QPoint(ring.width() / 4, ring.height() / 4), ring.size() / 2 + QSize(1, 1));
    return QRect(option->mapToGlobal(middle.topLeft()), middle.size());
}

// A strip along the top inside a control, where a focus frame inset by `inset` pixels runs, clear of the
// text below it.
QRect FrameBand(const QWidget* widget, int inset) {
    return QRect(widget->mapToGlobal(QPoint(inset, inset - 1)), QSize(widget->width() - 2 * inset, 3));
}

// The ring of a radio button's indicator and what lies behind it, as the screen shows them: of the ring's
// left edge on its middle row, the pixel that stands out most from the pixel just left of the indicator.
std::pair<QColor, QColor> RingAndBehind(const QImage& shot, const QRadioButton* option) {
    QStyleOptionButton style;
    style.initFrom(option);
    QRect ring = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
    ring.moveTop((option->height() - ring.height()) / 2);
    const QPoint middle = option->mapToGlobal(QPoint(ring.left(), ring.center().y()));
    const QColor behind = shot.pixelColor(middle - QPoint(3, 0));
    QColor edge = behind;
    for (int x = 0; x < 4; ++x)
        if (platform::ContrastRatio(shot.pixelColor(middle + QPoint(x, 0)), behind) >
            platform::ContrastRatio(edge, behind))
            edge = shot.pixelColor(middle + QPoint(x, 0));
    return {edge, behind};
}

// The pixels of an area that stand out from its commonest colour: the shapes of its letters.
std::vector<bool> InkMask(const QImage& shot, const QRect& area) {
    const QColor background = Measure(shot, area).background;
    std::vector<bool> mask;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            mask.push_back(platform::ContrastRatio(shot.pixelColor(x, y), background) > 1.5);
    return mask;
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
    // Measures every text (4.5:1) and every mark (3:1) on the screen in one state of the window; a failure
    // is noted, not fatal, so that everything of every state is measured and printed. What each measured.
    std::map<QString, Measured> Check(const QString& state, const Texts& texts, const Texts& marks = {});
    // Two colours of the picture that must stand apart 3:1 (a shown cell's and a plain cell's).
    void CheckApart(const QString& what, const QColor& a, const QColor& b);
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

std::map<QString, Measured> TestX11Contrast::Check(const QString& state, const Texts& texts, const Texts& marks) {
    Texts all = texts;
    all.insert(all.end(), marks.begin(), marks.end());
    const QImage shot = Screen(state, all);
    std::map<QString, Measured> measured;
    for (const auto& [what, area] : all) {
        const bool mark = std::find(marks.begin(), marks.end(), std::pair{what, area}) != marks.end();
        // WCAG's figures: 4.5:1 for text, 3:1 for the marks that are no body text.
        const double needed = mark ? 3.0 : 4.5;
        const Measured m = Measure(shot, area);
        measured[what] = m;
        qInfo("%-8s %-26s %5.2f:1  %s on %s, %d pixels of ink", qPrintable(state), qPrintable(what), m.ratio,
              qPrintable(m.text.name()), qPrintable(m.background.name()), m.ink);
        // Some ink, so that the area holds the text or the mark; enough contrast for a low-vision reader.
        if (m.ink < kInk)
            failures_ << QStringLiteral("%1 %2: nothing there").arg(state, what);
        else if (m.ratio < needed)
            failures_ << QStringLiteral("%1 %2: %3:1, %4 on %5")
                             .arg(state, what)
                             .arg(m.ratio, 0, 'f', 2)
                             .arg(m.text.name(), m.background.name());
    }
    return measured;
}

void TestX11Contrast::CheckApart(const QString& what, const QColor& a, const QColor& b) {
    const double ratio = platform::ContrastRatio(a, b);
    qInfo("%-35s %5.2f:1  %s against %s", qPrintable(what), ratio, qPrintable(a.name()), qPrintable(b.name()));
    if (ratio < 3.0)
        failures_ << QStringLiteral("%1: %2:1, %3 against %4").arg(what).arg(ratio, 0, 'f', 2).arg(a.name(), b.name());
}

void TestX11Contrast::everyTextStandsOut() {
    TestWindow w;
    QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 10000);
    Check(QStringLiteral("choice"), {{QStringLiteral("topic"), OnScreen(w->Lab1)},
                                     {QStringLiteral("Вариант 1"), OnScreen(w->Button1, 4)},
                                     {QStringLiteral("Вариант 2"), OnScreen(w->Button2, 4)},
                                     {QStringLiteral("Вариант 3"), OnScreen(w->Button3, 4)}});

    // The test screen: three questions shown (their cells lime), the rest not yet, an option picked, and
    // both buttons still disabled.
    w.Start(1);
    w.Show(2);
    w.Show(3);
    w.Pick(2);
    QVERIFY(w->GroupBox1->isEnabled() && !w->Button4->isEnabled() && !w->Button5->isEnabled());
    Texts test = {{QStringLiteral("topic"), OnScreen(w->Lab1)},
                  {QStringLiteral("cell shown"), OnScreen(w->P(2), 2)},
                  {QStringLiteral("cell not shown"), OnScreen(w->P(14), 2)},
                  {QStringLiteral("question"), OnScreen(w->RichEdit1, 3)},
                  {QStringLiteral("group title"), GroupTitle(w->GroupBox1)}};
    for (int k = 1; k <= 4; ++k) test.push_back({QStringLiteral("option %1").arg(k), OptionText(w->RadioButton(k))});
    const Texts testMarks = {{QStringLiteral("checked dot"), DotArea(w->RadioButton2)},
                             {QStringLiteral("disabled Результат"), OnScreen(w->Button4, 4)},
                             {QStringLiteral("disabled Очистить"), OnScreen(w->Button5, 4)}};
    const auto active = Check(QStringLiteral("test"), test, testMarks);
    {
        const QImage shot = Screen(QStringLiteral("test"), {});
        CheckApart(QStringLiteral("a shown cell against a plain one"),
                   shot.pixelColor(w->P(2)->mapToGlobal(QPoint(4, 4))),
                   shot.pixelColor(w->P(14)->mapToGlobal(QPoint(4, 4))));
    }
    // Every mark that shows a control is there: each unchecked option's ring, and a plain cell's edge
    // (the strip's colour on either side of it), 3:1.
    {
        const QImage shot = Screen(QStringLiteral("test"), {});
        for (const int k : {1, 3, 4}) {
            const auto [ring, behind] = RingAndBehind(shot, w->RadioButton(k));
            CheckApart(QStringLiteral("the ring of option %1").arg(k), ring, behind);
        }
        const QPoint edge = w->P(14)->mapToGlobal(QPoint(w->P(14)->width() - 1, 4));
        CheckApart(QStringLiteral("a plain cell's edge"), shot.pixelColor(edge),
                   shot.pixelColor(w->P(14)->mapToGlobal(QPoint(4, 4))));
    }
    // The focus frame on the number strip, around the current cell's number.
    w->P(3)->setFocus();
    QTRY_VERIFY(w->P(3)->hasFocus());
    Check(QStringLiteral("cell-focus"), {}, {{QStringLiteral("focus frame on a cell"), FrameBand(w->P(3), 3)}});

    // The result: score and time, the options frozen with the stored answer checked, both buttons enabled.
    for (int n = 4; n <= testdata::QuestionCount; ++n) w.Show(n);
    w.Show(5);
    w.Pick(3);
    // The same options before and after the result, none with the focus frame.
    std::vector<std::vector<bool>> inUse;
    w->P(5)->setFocus();
    QTRY_VERIFY(w->P(5)->hasFocus());
    {
        const QImage shot = Screen(QStringLiteral("before-result"), {});
        for (int k = 1; k <= 4; ++k) inUse.push_back(InkMask(shot, OptionText(w->RadioButton(k))));
    }
    QTest::mouseClick(w->Button4, Qt::LeftButton);
    QVERIFY(w->Lab2->isVisible() && !w->GroupBox1->isEnabled() && w->RadioButton3->Checked());
    Texts result = {{QStringLiteral("score"), OnScreen(w->Lab2)},
                    {QStringLiteral("time"), OnScreen(w->Lab3)},
                    {QStringLiteral("cell shown"), OnScreen(w->P(24), 2)},
                    {QStringLiteral("question"), OnScreen(w->RichEdit1, 3)},
                    {QStringLiteral("group title"), GroupTitle(w->GroupBox1)},
                    {QStringLiteral("Результат"), OnScreen(w->Button4, 4)},
                    {QStringLiteral("Очистить"), OnScreen(w->Button5, 4)}};
    for (int k = 1; k <= 4; ++k)
        result.push_back({QStringLiteral("frozen option %1").arg(k), OptionText(w->RadioButton(k))});
    // The result line has the focus, its frame along its top edge.
    QVERIFY(w->Lab2->hasFocus());
    const Texts resultMarks = {{QStringLiteral("frozen checked dot"), DotArea(w->RadioButton3)},
                               {QStringLiteral("focus frame on the result"), FrameBand(w->Lab2, 1)}};
    const auto frozen = Check(QStringLiteral("result"), result, resultMarks);
    // Frozen options still look frozen: not in the colour of the options in use.
    for (int k = 1; k <= 4; ++k) {
        const QColor was = active.at(QStringLiteral("option %1").arg(k)).text;
        const QColor now = frozen.at(QStringLiteral("frozen option %1").arg(k)).text;
        if (was == now)
            failures_ << QStringLiteral("frozen option %1 in the active options' %2").arg(k).arg(now.name());
    }

    // A frozen option differs from one in use by a cue that holds in every palette, whatever the colours
    // allow: the shapes of its letters (slanted), over a fifth of its ink in other places (a colour alone
    // moves an eighth at most, the edges of its letters). The two states' colours, for the record.
    {
        const QImage shot = Screen(QStringLiteral("result"), {});
        for (int k = 1; k <= 4; ++k) {
            const std::vector<bool> now = InkMask(shot, OptionText(w->RadioButton(k)));
            const std::vector<bool>& was = inUse[static_cast<size_t>(k - 1)];
            int differ = 0, ink = 0;
            for (size_t i = 0; i < now.size(); ++i) {
                differ += now[i] != was[i];
                ink += now[i] || was[i];
            }
            const double share = ink ? double(differ) / ink : 0;
            qInfo("frozen option %d: %.0f %% of its ink in other places; %5.2f:1 between the two states' colours", k,
                  100 * share,
                  platform::ContrastRatio(active.at(QStringLiteral("option %1").arg(k)).text,
                                          frozen.at(QStringLiteral("frozen option %1").arg(k)).text));
            if (share < 0.2)
                failures_ << QStringLiteral("frozen option %1 shaped as in use: %2 % of its ink moved")
                                 .arg(k)
                                 .arg(100 * share, 0, 'f', 0);
        }
        for (const int k : {1, 2, 4}) {
            const auto [ring, behind] = RingAndBehind(shot, w->RadioButton(k));
            CheckApart(QStringLiteral("the ring of frozen option %1").arg(k), ring, behind);
        }
    }

    // The focus frame on a push button.
    w->Button5->setFocus();
    QTRY_VERIFY(w->Button5->hasFocus());
    Check(QStringLiteral("button-focus"), {}, {{QStringLiteral("focus frame on Очистить"), FrameBand(w->Button5, 4)}});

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
