// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own behaviour where the program works around a fault of Qt's, with none of the workaround: plain Qt
// widgets and Qt's own accessible objects. `qt_canary <case>` runs one case and prints "fault" where the
// fault shows and "sound" where it does not; a case whose fault is a crash or a hang prints "sound" only
// when it has come through (canary.cmake reads the rest).

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <map>

namespace {

QAccessibleInterface* Object(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// A text object that leaves the pieces of text to Qt's default: the sentence at the end of the text and at
// -1 (the end, to an AT-SPI client). Qt's default walks on past the end and never returns.
class TPlainText : public QAccessibleTextInterface {
public:
    const QString content = QStringLiteral("Какое устройство выводит текст на экран? Монитор.\nВторой абзац.");
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return content.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(content.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }
};

bool SentenceAtEnd() {
    TPlainText text;
    int start = 0;
    int end = 0;
    for (const auto boundary : {QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary})
        for (const int offset : {text.characterCount(), -1}) text.textAtOffset(offset, boundary, &start, &end);
    return false;
}

class TListened : public QObject {
public:
    int DestroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject*))); }
};

class TPlainAccessible : public QAccessibleObject {
public:
    explicit TPlainAccessible(QObject* object) : QAccessibleObject(object) {}
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override { return {}; }
};

// An object registered, deleted and registered again: Qt's cache leaves its first connection to the
// object's end behind.
bool CacheConnections() {
    TListened object;
    QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(new TPlainAccessible(&object)));
    QAccessible::registerAccessibleInterface(new TPlainAccessible(&object));
    std::printf("%d connections to the object's end\n", object.DestroyedReceivers());
    return object.DestroyedReceivers() > 1;
}

// Qt's press action on a hidden button.
bool HiddenPress() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new QPushButton(QStringLiteral("Начать"));
    auto* hidden = new QPushButton(QStringLiteral("Результат"));
    layout->addWidget(shown);
    layout->addWidget(hidden);
    window.show();
    hidden->hide();
    shown->setFocus();
    bool pressed = false;
    QObject::connect(hidden, &QPushButton::clicked, [&pressed] { pressed = true; });
    QAccessibleActionInterface* actions = Object(hidden)->actionInterface();
    if (actions) actions->doAction(QAccessibleActionInterface::pressAction());
    // Qt's press is an animated click: it ends a moment (100 ms) later; on a loaded machine, later still.
    for (int waited = 0; !pressed && waited < 3000; waited += 50) QTest::qWait(50);
    return pressed || hidden->hasFocus();
}

// A radio button in a titled group box: Qt names the box as its label.
bool GroupBoxLabel() {
    QGroupBox box(QStringLiteral("Вопрос 1"));
    auto* layout = new QVBoxLayout(&box);
    auto* option = new QRadioButton(QStringLiteral("Ответ"));
    layout->addWidget(option);
    box.show();
    const QAccessibleInterface* boxObject = Object(&box);
    for (const auto& relation : Object(option)->relations(QAccessible::Label))
        if (relation.first == boxObject) return true;
    return false;
}

// A panel raised over a shown button.
struct TCoveredButton {
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("Начать"), &window);
    QPushButton* covered = new QPushButton(QStringLiteral("Результат"), &window);
    QWidget* cover = new QWidget(&window);
    TCoveredButton() {
        window.resize(300, 200);
        before->setGeometry(10, 10, 100, 30);
        covered->setGeometry(10, 60, 100, 30);
        cover->setGeometry(0, 50, 300, 150);
        cover->setAutoFillBackground(true);
        cover->hide();
        window.show();
    }
};

// Tab from the button before it takes the focus to a covered button.
bool CoveredFocus() {
    TCoveredButton form;
    form.cover->show();
    form.cover->raise();
    QApplication::setActiveWindow(&form.window);
    form.before->setFocus();
    QTest::keyClick(form.before, Qt::Key_Tab);
    return form.covered->hasFocus();
}

// zh_TW's time formats in Qt's locale data hold CLDR's day period B, which Qt's formatter prints as itself.
bool DayPeriodLetter() {
    const QLocale locale(QStringLiteral("zh_TW"));
    bool holdsB = false;
    for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat})
        holdsB = holdsB || locale.timeFormat(format).contains(u'B');
    const bool printsB = QLocale::c().toString(QTime(0, 0), QStringLiteral("B")) == QStringLiteral("B");
    std::printf("zh_TW: %s\n", qPrintable(locale.timeFormat(QLocale::LongFormat)));
    return holdsB && printsB;
}

int Threads() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Fusion paints a titled group box's frame from a stretched picture, blended on helper threads.
bool GroupBoxThreads() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const int before = Threads();
    QGroupBox box(QStringLiteral("Вопрос 1"));
    box.resize(600, 400);
    box.show();
    box.grab();
    std::printf("%d threads before the paint, %d after\n", before, Threads());
    return Threads() > before;
}

// A window for Qt's accessibility bridge, left to the client (bridge_canary.py) for a minute: a text box
// and a scroll bar, as the test screen has.
bool Bridge() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("qt_canary"));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QTextEdit;
    edit->setPlainText(QStringLiteral("Какое устройство выводит текст на экран?"));
    layout->addWidget(edit);
    auto* bar = new QScrollBar(Qt::Horizontal);
    layout->addWidget(bar);
    window.show();
    // Painted again and again, as a window on screen is: some of the faults show at the next paint.
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, bar, qOverload<>(&QWidget::repaint));
    painter.start(100);
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60000, qApp, &QApplication::quit);
    QApplication::exec();
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::map<std::string, std::function<bool()>> cases{
        {"sentence-at-end", SentenceAtEnd},     {"cache-connections", CacheConnections},
        {"hidden-press", HiddenPress},          {"group-box-label", GroupBoxLabel},
        {"covered-focus", CoveredFocus},        {"day-period-letter", DayPeriodLetter},
        {"group-box-threads", GroupBoxThreads}, {"bridge", Bridge},
    };
    const auto found = argc == 2 ? cases.find(argv[1]) : cases.end();
    if (found == cases.end()) {
        std::fprintf(stderr, "usage: qt_canary <case>\n");
        return 2;
    }
    std::printf("Qt %s\n", qVersion());
    std::fflush(stdout);
    const bool fault = found->second();
    std::printf("%s\n", fault ? "fault" : "sound");
    std::fflush(stdout);
    return 0;
}
