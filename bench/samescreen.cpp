// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for start-up and memory: the program's first screen written in plain Qt, the way a careful
// Qt developer would write it. The same window (title, icon, colour, flags, geometry, maximized), the same
// texts, colours and fonts, the same controls made at start-up and hidden the same way (the test panel with
// its labels, question box, buttons, answer group and its 24 cells), the same accessible names, and Qt's
// own texts in Russian. Careful means: the application's font is set before any widget is made, so the
// question box lays its empty document out in the face the screen shows anyway, and the hidden controls'
// own fonts and the group box's title are given to them when the test panel is first shown, not measured
// in fonts nothing shows yet.

#include "data/Identity.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <utility>

namespace {

// The window's face: Liberation Sans stands in for the classic dialog face at the same pixel heights.
QFont Face(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoFontMerging);  // it covers Cyrillic: no per-letter fallback search
    return font;
}

// A push button that shows the keyboard focus with a dotted frame inside its edge, in its text colour
// (the style marks a focused push button only by the colour of its edge).
class Button : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
};

// A raised panel one pixel wide in its own colour, its caption centred.
class Panel : public QWidget {
public:
    Panel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect();
        painter.fillRect(area, palette().color(QPalette::Button));
        painter.fillRect(QRect(0, 0, area.width(), 1), palette().color(QPalette::Light));
        painter.fillRect(QRect(0, 0, 1, area.height()), palette().color(QPalette::Light));
        painter.fillRect(QRect(0, area.height() - 1, area.width(), 1), palette().color(QPalette::Dark));
        painter.fillRect(QRect(area.width() - 1, 0, 1, area.height()), palette().color(QPalette::Dark));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, caption_);
    }

private:
    QString caption_;
};

// The window's client area is one panel, whatever the window's size.
class Window : public QWidget {
public:
    QWidget* client = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (client) client->setGeometry(rect());
    }
};

// Runs a piece of set-up the first time a widget is shown.
class OnFirstShow : public QObject {
public:
    OnFirstShow(QWidget* widget, std::function<void()> setUp) : QObject(widget), setUp_(std::move(setUp)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            setUp_();
        }
        return false;
    }

private:
    std::function<void()> setUp_;
};

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    komptest::SetDesktopIdentity();  // the program's desktop name and its icon, compiled in as pixels
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    // Before any widget: the question box lays its document out in the application's font as it is made.
    QApplication::setFont(Face(19));

    Window window;
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window.setWindowTitle(QStringLiteral("Компьютерное тестирование"));
    const QString topic = QStringLiteral("Тема : Основные устройства и программное обеспечение компьютера");
    window.setAccessibleDescription(topic);
    window.setAutoFillBackground(true);
    QPalette windowPalette = window.palette();
    windowPalette.setColor(QPalette::Window, QColor(128, 128, 255));
    window.setPalette(windowPalette);
    // The window and its two panels show no text of their own (their captions are empty): they keep the
    // application's font, which the question box, made on the hidden panel, then lays its text out in.
    window.setGeometry(192, 119, 747, 829);

    auto* client = new Panel(&window, QString());
    window.client = client;
    client->setGeometry(window.rect());

    auto* topicLabel = new QLabel(topic, client);
    topicLabel->setTextFormat(Qt::PlainText);
    topicLabel->setFont(Face(19));
    SetTextColor(topicLabel, QColor(0, 0, 128));
    topicLabel->move(24, 32);
    topicLabel->adjustSize();

    int top = 110;
    for (const char* caption : {"Вариант 1", "Вариант 2", "Вариант 3"}) {
        auto* button = new Button(QString::fromUtf8(caption), client);
        button->setAutoDefault(false);
        button->setFont(Face(19));
        button->setGeometry(100, top, 140, 50);
        top += 80;
    }

    // The test panel, hidden until a variant starts, and everything on it.
    auto* testPanel = new Panel(client, QString());
    testPanel->setGeometry(8, 340, 649, 373);
    testPanel->hide();
    auto* score = new QLabel(QStringLiteral("Lab2"), testPanel);
    auto* mark = new QLabel(QStringLiteral("Lab3"), testPanel);
    for (auto [label, y] : {std::pair{score, 208}, std::pair{mark, 256}}) {
        label->setTextFormat(Qt::PlainText);
        label->move(40, y);
        label->resize(41, 24);
        SetTextColor(label, QColor(128, 0, 0));
        label->hide();
    }
    score->setFocusPolicy(Qt::TabFocus);
    auto* question = new QTextEdit(testPanel);
    question->setAcceptRichText(false);
    question->setUndoRedoEnabled(false);
    question->setTabChangesFocus(true);
    question->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    question->setFrameShape(QFrame::Box);
    question->setGeometry(16, 80, 185, 33);
    question->setPlainText(QStringLiteral("RichEdit1"));
    auto* result = new Button(QStringLiteral("Результат"), testPanel);
    auto* clear = new Button(QStringLiteral("Очистить"), testPanel);
    for (auto [button, y] : {std::pair{result, 120}, std::pair{clear, 168}}) {
        button->setAutoDefault(false);
        button->setGeometry(40, y, 100, 30);
        button->setEnabled(false);
    }
    auto* answers = new QGroupBox(testPanel);
    answers->setGeometry(224, 60, 233, 260);
    for (int k = 1; k <= 4; ++k) {
        auto* option = new QRadioButton(QStringLiteral("RadioButton%1").arg(k), answers);
        option->setGeometry(16, 44 + 50 * (k - 1), 180, k == 4 ? 30 : 17);
    }
    auto* strip = new Panel(testPanel, QStringLiteral("Panel3"));
    strip->setGeometry(24, 10, 601, 40);
    strip->setAccessibleName(QStringLiteral("Номера вопросов"));
    for (int n = 1; n <= 24; ++n) {
        auto* cell = new Panel(strip, QString::number(n));
        cell->setGeometry(20 * (n - 1), 0, 20, 40);
        cell->setAccessibleDescription(QStringLiteral("Вопрос не показан"));
    }
    QTimer timeLimit;
    timeLimit.setTimerType(Qt::PreciseTimer);
    timeLimit.setInterval(1800000);

    new OnFirstShow(testPanel, [=] {
        score->setFont(Face(19));
        mark->setFont(Face(19));
        question->setFont(Face(19));
        result->setFont(Face(13, true));
        clear->setFont(Face(13, true));
        answers->setFont(Face(16, true));
        answers->setTitle(QStringLiteral("Ответы"));
        strip->setFont(Face(19, true));
    });

    window.showMaximized();
    return application.exec();
}
