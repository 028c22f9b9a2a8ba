// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/BusPixels.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <cmath>
#include <utility>
#include <vector>

namespace platform {

namespace {

// What a request's numbers are: the position of its arguments that carry a point (x, y), and of the one
// that says how (screen, window or parent: AT-SPI's coordinate type), -1 for none; and what its answer
// carries.
enum class Answer { Other, Point, Size, Rect };
struct Geometry {
    QLatin1String member;
    QLatin1String interface;
    int point = -1;
    int coordType = -1;
    Answer answer = Answer::Other;
};

// A reader's every other request is passed on after a comparison of lengths or a few characters each,
// with no name made or hashed for it.
constexpr QLatin1String kComponent("org.a11y.atspi.Component");
constexpr QLatin1String kText("org.a11y.atspi.Text");
constexpr QLatin1String kImage("org.a11y.atspi.Image");
constexpr Geometry kRequests[] = {
    {QLatin1String("Contains"), kComponent, 0, 2, Answer::Other},
    {QLatin1String("GetAccessibleAtPoint"), kComponent, 0, 2, Answer::Other},
    {QLatin1String("GetExtents"), kComponent, -1, 0, Answer::Rect},
    {QLatin1String("GetPosition"), kComponent, -1, 0, Answer::Point},
    {QLatin1String("GetSize"), kComponent, -1, -1, Answer::Size},
    {QLatin1String("GetCharacterExtents"), kText, -1, 1, Answer::Rect},
    {QLatin1String("GetRangeExtents"), kText, -1, 2, Answer::Rect},
    {QLatin1String("GetOffsetAtPoint"), kText, 0, 2, Answer::Other},
    {QLatin1String("GetImageExtents"), kImage, -1, 0, Answer::Rect},
    {QLatin1String("GetImagePosition"), kImage, -1, 0, Answer::Point},
    {QLatin1String("GetImageSize"), kImage, -1, -1, Answer::Size},
};

const Geometry* GeometryOf(const QDBusMessage& message) {
    const QString member = message.member();
    for (const Geometry& request : kRequests)
        if (member == request.member) return message.interface() == request.interface ? &request : nullptr;
    return nullptr;
}

// Qt's scale of the screen the program shows on; Qt keeps each screen's top left where the screen has it.
struct Scale {
    double factor = 1;
    QPoint origin;
};

Scale ScaleNow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->devicePixelRatio(), screen->geometry().topLeft()};
}

int Round(double value) { return int(std::lround(value)); }

// A point between Qt's pixels and the screen's; relative to a window or a parent it is scaled alone.
QPoint ToScreen(QPoint point, const Scale& scale, bool absolute) {
    const QPoint origin = absolute ? scale.origin : QPoint();
    return origin +
           QPoint(Round((point.x() - origin.x()) * scale.factor), Round((point.y() - origin.y()) * scale.factor));
}

QPoint FromScreen(QPoint point, const Scale& scale, bool absolute) {
    const QPoint origin = absolute ? scale.origin : QPoint();
    return origin + QPoint(int(std::floor((point.x() - origin.x()) / scale.factor)),
                           int(std::floor((point.y() - origin.y()) / scale.factor)));
}

// The integers of an answer, whether sent as separate arguments or as one structure of them.
std::vector<int> Integers(const QDBusMessage& answer, bool* structure) {
    std::vector<int> numbers;
    *structure = false;
    for (const QVariant& argument : answer.arguments()) {
        if (argument.metaType() == QMetaType::fromType<int>()) {
            numbers.push_back(argument.toInt());
        } else if (argument.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument inner = qvariant_cast<QDBusArgument>(argument);
            if (inner.currentType() != QDBusArgument::StructureType) return {};
            *structure = true;
            inner.beginStructure();
            while (!inner.atEnd()) {
                int number = 0;
                inner >> number;
                numbers.push_back(number);
            }
            inner.endStructure();
        } else {
            return {};
        }
    }
    return numbers;
}

// Set while a request passes to the bridge from here: it comes back through the gate, which must then
// hand it on as it is.
bool& Passing() {
    static bool passing = false;
    return passing;
}

}  // namespace

bool AnswerInScreenPixels(const QDBusMessage& message, const QDBusConnection& connection) {
    if (Passing()) return false;
    const Geometry* found = GeometryOf(message);
    if (!found) return false;
    const Scale scale = ScaleNow();
    if (scale.factor == 1) return false;
    const Geometry geometry = *found;
    QList<QVariant> arguments = message.arguments();
    const bool absolute =
        geometry.coordType < 0 || arguments.value(geometry.coordType).toUInt() == 0;  // 0: the screen's
    if (geometry.point >= 0) {
        const QPoint point =
            FromScreen(QPoint(arguments.value(geometry.point).toInt(), arguments.value(geometry.point + 1).toInt()),
                       scale, absolute);
        arguments[geometry.point] = point.x();
        arguments[geometry.point + 1] = point.y();
    }
    // Through the connection's own loop, which hands a call to its own name to the object at once and
    // keeps the answer for the caller here.
    QDBusMessage call =
        QDBusMessage::createMethodCall(connection.baseService(), message.path(), message.interface(), message.member());
    call.setArguments(arguments);
    QDBusConnection bus(connection);
    Passing() = true;
    const QDBusMessage answer = bus.call(call, QDBus::Block, 1000);
    Passing() = false;
    if (answer.type() != QDBusMessage::ReplyMessage) {
        connection.send(message.createErrorReply(answer.errorName(), answer.errorMessage()));
        return true;
    }
    if (geometry.answer == Answer::Other) {
        connection.send(message.createReply(answer.arguments()));
        return true;
    }
    bool structure = false;
    std::vector<int> numbers = Integers(answer, &structure);
    const size_t expected = geometry.answer == Answer::Rect ? 4 : 2;
    if (numbers.size() != expected) {
        connection.send(message.createReply(answer.arguments()));
        return true;
    }
    if (geometry.answer != Answer::Size) {
        const QPoint at = ToScreen(QPoint(numbers[0], numbers[1]), scale, absolute);
        numbers[0] = at.x();
        numbers[1] = at.y();
    }
    for (size_t i = geometry.answer == Answer::Rect ? 2 : (geometry.answer == Answer::Size ? 0 : 2); i < expected; ++i)
        numbers[i] = Round(numbers[i] * scale.factor);
    QDBusMessage reply = message.createReply();
    if (!structure) {
        for (const int number : numbers) reply << number;
    } else if (geometry.answer == Answer::Rect) {
        reply << QVariant::fromValue(QRect(numbers[0], numbers[1], numbers[2], numbers[3]));
    } else {
        reply << QVariant::fromValue(QPoint(numbers[0], numbers[1]));
    }
    connection.send(reply);
    return true;
}

}  // namespace platform
