// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the desktop knows the program: the desktop file name it gives itself names its desktop entry and
// its metainfo, and its window shows the icon the icon theme installs.

#include "data/Identity.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QXmlStreamReader>

class TestIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { komptest::SetDesktopIdentity(); }
    void desktopFileNameNamesTheDesktopEntryAndTheMetainfo();
    void windowShowsTheInstalledIcon_data();
    void windowShowsTheInstalledIcon();
};

namespace {

// The value of a key of the desktop entry's main group, or a null string.
QString DesktopEntryValue(const QString& key) {
    QFile file(QStringLiteral(KOMPTEST_DESKTOP_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix)) return line.mid(prefix.size());
    return {};
}

// The text of every element of the metainfo by that name.
QStringList MetainfoTexts(const QString& element) {
    QFile file(QStringLiteral(KOMPTEST_METAINFO_FILE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element) texts << xml.readElementText();
    return texts;
}

}  // namespace

void TestIdentity::desktopFileNameNamesTheDesktopEntryAndTheMetainfo() {
    const QString id = QGuiApplication::desktopFileName();
    QCOMPARE(id, komptest::DesktopId());
    QCOMPARE(id + QStringLiteral(".desktop"), QFileInfo(QStringLiteral(KOMPTEST_DESKTOP_FILE)).fileName());
    QCOMPARE(id + QStringLiteral(".metainfo.xml"), QFileInfo(QStringLiteral(KOMPTEST_METAINFO_FILE)).fileName());
    QCOMPARE(DesktopEntryValue(QStringLiteral("Icon")), id);
    QCOMPARE(MetainfoTexts(QStringLiteral("id")), QStringList{id});
    QCOMPARE(MetainfoTexts(QStringLiteral("launchable")), QStringList{id + QStringLiteral(".desktop")});
}

void TestIdentity::windowShowsTheInstalledIcon_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64, 128}) QTest::addRow("%dx%d", size, size) << size;
}

void TestIdentity::windowShowsTheInstalledIcon() {
    QFETCH(int, size);
    TestWindow w;
    const QIcon icon = w->windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));

    // The PNG rendered from the SVG for the icon theme, pixel for pixel.
    const QString themed = QStringLiteral(KOMPTEST_ICON_DIR "/%1x%1/apps/%2.png").arg(size).arg(komptest::DesktopId());
    const QImage expected(themed);
    QVERIFY2(!expected.isNull(), qPrintable(themed));
    const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(shown.size(), QSize(size, size));
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // The drawing itself: the navy screen of the monitor fills the middle.
    QCOMPARE(expected.pixelColor(size / 2, size * 3 / 8), QColor(0, 0, 128));
}

KOMPTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
