// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own behaviour where the program works around a fault of Qt's, with none of the workaround: plain Qt
// widgets and Qt's own accessible objects. `qt_canary <case>` runs one case and prints "fault" where the
// fault shows, "sound" where it does not and "cannot tell" where what the case needs did not come about;
// a case whose fault is a crash or a hang prints "sound" only when it has come through (canary.cmake
// reads the rest).

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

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

// A radio button's ring as Fusion draws it, unchecked, on the face of each colour scheme qt6ct ships: the
// ring is a fixed shade of the face, which stands out less than WCAG's 3:1 for what is not text (on a
// dark face hardly at all).
constexpr double kVisibleMark = 3.0;

double Luminance(const QColor& colour) {
    const auto linear = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A qt6ct colour scheme as qt6ct hands it to Qt: each group's colours in the order of Qt's colour roles.
std::optional<QPalette> Scheme(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    const std::pair<QLatin1String, QPalette::ColorGroup> keys[] = {
        {QLatin1String("active_colors="), QPalette::Active},
        {QLatin1String("inactive_colors="), QPalette::Inactive},
        {QLatin1String("disabled_colors="), QPalette::Disabled}};
    QPalette palette;
    int groups = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        for (const auto& [key, group] : keys) {
            if (!line.startsWith(key)) continue;
            const QStringList colours = line.mid(key.size()).split(u',');
            for (int role = 0; role < std::min(int(colours.size()), int(QPalette::NColorRoles)); ++role)
                palette.setColor(group, QPalette::ColorRole(role), QColor(colours[role].trimmed()));
            ++groups;
        }
    }
    return groups == 3 ? std::optional(palette) : std::nullopt;
}

std::optional<bool> RadioRing() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QDir schemes(QStringLiteral("/usr/share/qt6ct/colors"), QStringLiteral("*.conf"));
    bool faint = false;
    int read = 0;
    for (const QString& name : schemes.entryList()) {
        const std::optional<QPalette> palette = Scheme(schemes.filePath(name));
        if (!palette) continue;
        ++read;
        QStyleOptionButton option;
        option.state = QStyle::State_Enabled | QStyle::State_Off;
        option.palette = *palette;
        option.rect = QRect(0, 0, fusion->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth),
                            fusion->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight));
        const QColor face = palette->color(QPalette::Window);
        QImage picture(option.rect.size(), QImage::Format_RGB32);
        picture.fill(face);
        {
            QPainter painter(&picture);
            fusion->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter);
        }
        // The ring: of the left edge on the middle row, the pixel that stands out most.
        double ring = 1;
        for (int x = 0; x < std::min(3, picture.width()); ++x)
            ring = std::max(ring, Contrast(picture.pixelColor(x, picture.height() / 2), face));
        std::printf("%s: the ring %.2f:1 on the face %s\n", qPrintable(name), ring, qPrintable(face.name()));
        faint = faint || ring < kVisibleMark;
    }
    if (read == 0) {
        std::printf("no colour scheme of qt6ct's in %s\n", qPrintable(schemes.path()));
        return std::nullopt;
    }
    return faint;
}

// A window's first paint and its first activation, in the order Qt delivers them, over a few windows in
// turn under a window manager that activates a new window: Qt paints first. The first frame is then
// complete only where what the activation changes is done by then.
class TFirstEvents : public QObject {
public:
    int painted = -1;
    int activated = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted < 0) painted = next_++;
        if (event->type() == QEvent::WindowActivate && activated < 0) activated = next_++;
        return false;
    }

private:
    int next_ = 0;
};

std::optional<bool> FirstPaint() {
    constexpr int kWindows = 5;
    int paintedFirst = 0;
    for (int i = 0; i < kWindows; ++i) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("qt_canary"));
        window.resize(300, 200);
        TFirstEvents events;
        window.installEventFilter(&events);
        window.show();
        if (!QTest::qWaitFor([&events] { return events.painted >= 0 && events.activated >= 0; }, 10000)) {
            std::printf("window %d: %s within 10 s\n", i + 1, events.painted < 0 ? "not painted" : "not activated");
            return std::nullopt;
        }
        paintedFirst += events.painted < events.activated;
    }
    std::printf("%d of %d windows painted before their activation\n", paintedFirst, kWindows);
    return paintedFirst > 0;
}

// Another program owns the clipboard and never answers (tests/x11's selection_peer): Qt's X clipboard
// waits for it request by request, the formats and then the text, as a paste asks.
constexpr qint64 kHeldMs = 4000;  // Qt 6.4 waits 5 s
constexpr qint64 kPromptMs = 1000;

std::optional<bool> SelectionWait() {
    QProcess peer;
    peer.start(QStringLiteral(KOMPTEST_SELECTION_PEER), {QStringLiteral("CLIPBOARD"), QStringLiteral("silent")});
    if (!peer.waitForStarted(5000) || !peer.waitForReadyRead(5000) || peer.readLine().trimmed() != "ready") {
        std::printf("the silent owner did not take the clipboard\n");
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QStringList formats = data ? data->formats() : QStringList();
    const qint64 formatsMs = timer.restart();
    const QString text = data ? data->text() : QString();
    const qint64 textMs = timer.elapsed();
    peer.kill();
    peer.waitForFinished(5000);
    std::printf("the formats after %lld ms (%lld of them), the text after %lld ms more (%lld characters)\n",
                static_cast<long long>(formatsMs), static_cast<long long>(formats.size()),
                static_cast<long long>(textMs), static_cast<long long>(text.size()));
    if (std::max(formatsMs, textMs) >= kHeldMs) return true;
    if (formatsMs + textMs < kPromptMs) return false;
    return std::nullopt;
}

// Another program drags a text onto a bare text box and never sends its data (selection_peer's silent
// drop): a text box that answers the drag from the offered formats answers at once; one that reads the
// text to see it is not empty holds its window while Qt's X clipboard waits for the source. The box's own
// drag handlers are timed; the drop (which reads the text, as it must) is not judged and not taken.
class TTimedTextEdit : public QTextEdit {
public:
    qint64 longestMs = -1;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        Timed([this, event] { QTextEdit::dragEnterEvent(event); });
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        Timed([this, event] { QTextEdit::dragMoveEvent(event); });
    }
    void dropEvent(QDropEvent* event) override { event->ignore(); }

private:
    void Timed(const std::function<void()>& handle) {
        QElapsedTimer clock;
        clock.start();
        handle();
        longestMs = std::max(longestMs, clock.elapsed());
    }
};

std::optional<bool> DragRead() {
    TTimedTextEdit edit;
    edit.setWindowTitle(QStringLiteral("qt_canary"));
    edit.resize(300, 200);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit, 10000)) {
        std::printf("the text box was not shown within 10 s\n");
        return std::nullopt;
    }
    const QPoint at = edit.viewport()->mapToGlobal(edit.viewport()->rect().center());
    QProcess peer;
    peer.start(QStringLiteral(KOMPTEST_SELECTION_PEER),
               {QStringLiteral("drop"), QString::number(edit.winId()), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("silent")});
    // The source drops (and says "ready") once the box has answered its drag.
    const bool answered = QTest::qWaitFor([&peer] { return peer.canReadLine(); }, 20000);
    peer.kill();
    peer.waitForFinished(5000);
    if (!answered || edit.longestMs < 0) {
        std::printf("the drag %s within 20 s\n", answered ? "reached no handler of the box" : "was not answered");
        return std::nullopt;
    }
    std::printf("the box's longest drag handler took %lld ms\n", static_cast<long long>(edit.longestMs));
    if (edit.longestMs >= kHeldMs) return true;
    if (edit.longestMs < kPromptMs) return false;
    return std::nullopt;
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
    // A case that cannot tell (what it needs did not come about) gives no verdict.
    const std::map<std::string, std::function<std::optional<bool>()>> cases{
        {"sentence-at-end", SentenceAtEnd},
        {"cache-connections", CacheConnections},
        {"hidden-press", HiddenPress},
        {"group-box-label", GroupBoxLabel},
        {"covered-focus", CoveredFocus},
        {"day-period-letter", DayPeriodLetter},
        {"group-box-threads", GroupBoxThreads},
        {"radio-ring", RadioRing},
        {"first-paint", FirstPaint},
        {"selection-wait", SelectionWait},
        {"drag-read", DragRead},
        {"bridge", Bridge},
    };
    const auto found = argc == 2 ? cases.find(argv[1]) : cases.end();
    if (found == cases.end()) {
        std::fprintf(stderr, "usage: qt_canary <case>\n");
        return 2;
    }
    std::printf("Qt %s\n", qVersion());
    std::fflush(stdout);
    const std::optional<bool> fault = found->second();
    if (!fault) {
        std::printf("cannot tell\n");
        return 1;
    }
    std::printf("%s\n", *fault ? "fault" : "sound");
    std::fflush(stdout);
    return 0;
}
