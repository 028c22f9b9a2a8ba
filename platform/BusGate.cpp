// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/BusGate.h"

#include "platform/AtSpi.h"
#include "platform/BusPixels.h"
#include "platform/Reach.h"
#include "platform/TextLimits.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace platform {

// Workaround for Qt 6.4.2 (Debian 12). Its AT-SPI bridge takes every message at its word: it reads the
// arguments a member should have whatever the message holds (too few: a crash), answers
// Properties.GetAll by reading a second argument it never has (a crash: `busctl introspect` does it),
// acts on EditableText for objects that offer none, hands offsets, lengths and values to the objects
// unchecked (a scroll bar set to NaN or 1e308 crashes, a range's extents past the text are united one
// offset at a time for minutes) and answers an edit that did nothing with `true`. The gate takes the
// bridge's place on the bus and lets a request through only when it is one the object offers, in the
// shape the bridge declares, with every number inside the object's ranges. On a newer Qt, see whether
// the bus grid of the real-window tests passes without it.

QString TBusMethod::Signature() const {
    QString signature;
    for (const TBusArgument& argument : inputs) signature += argument.type;
    return signature;
}

bool TBusMethod::Takes(QStringView signature) const {
    qsizetype at = 0;
    for (const TBusArgument& argument : inputs) {
        if (!signature.sliced(at).startsWith(argument.type)) return false;
        at += argument.type.size();
    }
    return at == signature.size();
}

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");

// AT-SPI's enumerations, as a client sends them: coordinate types screen, window and parent; text
// boundaries from a character to a line's end; clipping none, min, max and both; the six locale categories.
constexpr int kCoordinateTypes = 3;
constexpr int kBoundaryTypes = 7;
constexpr int kClipTypes = 4;
constexpr int kLocaleCategories = 6;

TBusMethod Method(std::initializer_list<TBusArgument> inputs) { return TBusMethod{QList<TBusArgument>(inputs)}; }

// The interfaces every object answers besides the bridge's own, and what the bridge answers without
// declaring it (readers ask every object for its interfaces).
void AddStandardMembers(TBusDescription& description) {
    description[kIntrospectable].methods.insert(QStringLiteral("Introspect"), Method({}));
    TBusInterface& properties = description[kProperties];
    properties.methods.insert(QStringLiteral("Get"), Method({{QStringLiteral("interface_name"), QStringLiteral("s")},
                                                             {QStringLiteral("property_name"), QStringLiteral("s")}}));
    properties.methods.insert(QStringLiteral("Set"), Method({{QStringLiteral("interface_name"), QStringLiteral("s")},
                                                             {QStringLiteral("property_name"), QStringLiteral("s")},
                                                             {QStringLiteral("value"), QStringLiteral("v")}}));
    properties.methods.insert(QStringLiteral("GetAll"),
                              Method({{QStringLiteral("interface_name"), QStringLiteral("s")}}));
    if (description.contains(kAccessible))
        description[kAccessible].methods.insert(QStringLiteral("GetInterfaces"), Method({}));
}

}  // namespace

TBusDescription DescribedObject(const QString& introspection) {
    TBusDescription description;
    if (introspection.trimmed().isEmpty()) return description;
    // The bridge gives its interfaces side by side, not inside a node.
    QXmlStreamReader xml(QStringLiteral("<node>") + introspection + QStringLiteral("</node>"));
    TBusInterface* interface = nullptr;
    TBusMethod* method = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            if (xml.isEndElement() && xml.name() == QLatin1String("method")) method = nullptr;
            if (xml.isEndElement() && xml.name() == QLatin1String("interface")) interface = nullptr;
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("interface")) {
            interface = &description[name];
        } else if (interface && xml.name() == QLatin1String("method")) {
            method = &interface->methods[name];
        } else if (interface && xml.name() == QLatin1String("property")) {
            interface->properties.insert(
                name, TBusProperty{attributes.value(QLatin1String("type")).toString(),
                                   attributes.value(QLatin1String("access")).contains(QLatin1String("write"))});
        } else if (method && xml.name() == QLatin1String("arg") &&
                   attributes.value(QLatin1String("direction")) != QLatin1String("out")) {
            method->inputs.append({name, attributes.value(QLatin1String("type")).toString()});
        }
    }
    if (xml.hasError()) return {};
    AddStandardMembers(description);
    return description;
}

namespace {

QDBusError Refuse(QDBusError::ErrorType type, const QString& why) { return QDBusError(type, why); }

// The types of a message's arguments: as received, or, for a message made here and not sent (the bus sets
// the signature on the way), as its arguments' types give it.
QString SignatureOf(const QDBusMessage& message) {
    if (!message.signature().isEmpty()) return message.signature();
    QString signature;
    for (const QVariant& argument : message.arguments())
        signature += QLatin1String(QDBusMetaType::typeToSignature(argument.metaType()));
    return signature;
}

// The actions Qt's bridge offers for an object: its own, and raising and lowering a value.
QStringList EffectiveActions(QAccessibleInterface* object) {
    QStringList names;
    if (QAccessibleActionInterface* actions = object->actionInterface()) names = actions->actionNames();
    if (object->valueInterface()) {
        for (const QString& name :
             {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()})
            if (!names.contains(name)) names << name;
    }
    return names;
}

int CharacterCount(QAccessibleInterface* object) {
    if (QAccessibleTextInterface* text = object->textInterface()) return std::max(text->characterCount(), 0);
    return int(object->text(QAccessible::Value).size());
}

// Whether the candidate could change the object: shown to them, enabled and, for a text, editable.
bool CandidateCouldChange(QAccessibleInterface* object) {
    QObject* target = object->object();
    if (!target || !target->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(target);
    return SeenByUser(widget) && widget->isEnabled() && !object->state().disabled;
}

// A value a Value object may take: finite and between its minimum and maximum.
QString ValueRefusal(QAccessibleInterface* object, double value) {
    QAccessibleValueInterface* values = object->valueInterface();
    if (!values) return QStringLiteral("the object holds no value");
    if (!std::isfinite(value)) return QStringLiteral("the value is not a finite number");
    bool minimumKnown = false, maximumKnown = false;
    const double minimum = values->minimumValue().toDouble(&minimumKnown);
    const double maximum = values->maximumValue().toDouble(&maximumKnown);
    if (!minimumKnown || !maximumKnown || value < minimum || value > maximum)
        return QStringLiteral("the value lies outside the object's range");
    if (!CandidateCouldChange(object)) return QStringLiteral("the candidate cannot change this object now");
    return {};
}

bool IsArgument(const QString& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == QLatin1String(candidate)) return true;
    return false;
}

// The checks of one method's arguments against the object, by what each argument is (its declared name).
QDBusError ArgumentRefusal(const QString& interface, const TBusMethod& method, const QList<QVariant>& arguments,
                           QAccessibleInterface* object) {
    const int count = CharacterCount(object);
    std::optional<qint64> start, end;
    for (int i = 0; i < method.inputs.size(); ++i) {
        const QString& name = method.inputs.at(i).name;
        const QVariant& argument = arguments.at(i);
        const qint64 number = argument.toLongLong();
        const auto outside = [&](qint64 lowest, qint64 highest) { return number < lowest || number > highest; };
        const auto refuse = [&](const QString& why) {
            return Refuse(QDBusError::InvalidArgs, QStringLiteral("%1: %2").arg(name, why));
        };
        if (IsArgument(name, {"offset", "position", "startOffset", "endOffset", "startPos", "endPos"})) {
            // -1 stands for the end of the text.
            const qint64 offset = number == -1 ? count : number;
            if (offset < 0 || offset > count) return refuse(QStringLiteral("the offset lies outside the text"));
            if (IsArgument(name, {"startOffset", "startPos"})) start = offset;
            if (IsArgument(name, {"endOffset", "endPos"})) end = offset;
        } else if (name == QLatin1String("index")) {
            const qint64 size = interface == kAccessible ? object->childCount()
                                : interface == kAction   ? EffectiveActions(object).size()
                                                         : -1;
            if (size < 0) return refuse(QStringLiteral("the gate does not know what this index counts"));
            if (outside(0, size - 1)) return refuse(QStringLiteral("no such index"));
        } else if (name == QLatin1String("selectionNum")) {
            QAccessibleTextInterface* text = object->textInterface();
            const int selections = text ? text->selectionCount() : 0;
            // The first selection may be asked for, set or removed even when there is none (a reader asks
            // for it without counting first).
            const int size = std::max(selections, 1);
            if (outside(0, size - 1)) return refuse(QStringLiteral("no such selection"));
        } else if (IsArgument(name, {"x", "y"})) {
            if (outside(-QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) return refuse(QStringLiteral("no such coordinate"));
        } else if (IsArgument(name, {"width", "height"})) {
            if (outside(0, QWIDGETSIZE_MAX)) return refuse(QStringLiteral("no such size"));
        } else if (IsArgument(name, {"coord_type", "coordType"})) {
            if (outside(0, kCoordinateTypes - 1)) return refuse(QStringLiteral("no such coordinate type"));
        } else if (IsArgument(name, {"xClipType", "yClipType"})) {
            if (outside(0, kClipTypes - 1)) return refuse(QStringLiteral("no such clipping"));
        } else if (name == QLatin1String("type") && interface == kText) {
            if (outside(0, kBoundaryTypes - 1)) return refuse(QStringLiteral("no such boundary"));
        } else if (name == QLatin1String("lctype")) {
            if (outside(0, kLocaleCategories - 1)) return refuse(QStringLiteral("no such locale category"));
        } else if (name == QLatin1String("length")) {
            // The length of the text given with it (InsertText's text precedes its length).
            const qint64 given = i > 0 ? arguments.at(i - 1).toString().size() : 0;
            if (outside(0, given)) return refuse(QStringLiteral("the length is not the inserted text's"));
        } else if (IsArgument(name, {"text", "newContents"})) {
            if (argument.toString().size() > LongestAccessibleInsertion())
                return refuse(QStringLiteral("the text is longer than a text box takes at once"));
        } else if (name == QLatin1String("value") && interface == kValue) {
            const QString why = ValueRefusal(object, argument.toDouble());
            if (!why.isEmpty()) return refuse(why);
        } else if (!IsArgument(name, {"attributeName", "includeDefaults"})) {
            return refuse(QStringLiteral("the gate does not know what this argument means"));
        }
    }
    if (start && end && *start > *end)
        return Refuse(QDBusError::InvalidArgs, QStringLiteral("the range ends before it starts"));
    if (interface == kEditableText && !(CandidateCouldChange(object) && object->state().editable))
        return Refuse(QDBusError::AccessDenied, QStringLiteral("the candidate cannot edit this text now"));
    return {};
}

// Properties AT-SPI defines that Qt's bridge answers without declaring them (Qt 6.11: Accessible's Locale
// and AccessibleId; Orca 51 asks every object for both): plain reads of a string, which change nothing.
bool UndeclaredRead(const QString& interface, const QString& name) {
    return interface == kAccessible && (name == QLatin1String("Locale") || name == QLatin1String("AccessibleId"));
}

// Properties.Get, Set and GetAll: only properties the interface declares (and the undeclared reads above),
// Set only where it may be set, with a value of the declared type that the object may take.
QDBusError PropertyRefusal(const QString& member, const QList<QVariant>& arguments, const TBusDescription& description,
                           QAccessibleInterface* object) {
    const QString interface = arguments.at(0).toString();
    const auto found = description.constFind(interface);
    if (found == description.constEnd() || interface == kProperties || interface == kIntrospectable)
        return Refuse(QDBusError::UnknownInterface, QStringLiteral("the object offers no %1").arg(interface));
    if (member == QLatin1String("GetAll")) return {};
    const QString name = arguments.at(1).toString();
    const auto property = found->properties.constFind(name);
    if (property == found->properties.constEnd() && member == QLatin1String("Get") && UndeclaredRead(interface, name))
        return {};
    if (property == found->properties.constEnd())
        return Refuse(QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(interface, name));
    if (member == QLatin1String("Get")) return {};
    if (!property->writable) return Refuse(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
    const QVariant value = qvariant_cast<QDBusVariant>(arguments.at(2)).variant();
    if (QLatin1String(QDBusMetaType::typeToSignature(value.metaType())) != property->type)
        return Refuse(QDBusError::InvalidSignature,
                      QStringLiteral("%1 takes a value of type %2").arg(name, property->type));
    if (interface == kValue) {
        const QString why = ValueRefusal(object, value.toDouble());
        if (!why.isEmpty()) return Refuse(QDBusError::InvalidArgs, why);
    }
    return {};
}

}  // namespace

QDBusError RefusalOfBusRequest(const QDBusMessage& message, const TBusDescription& description,
                               QAccessibleInterface* object) {
    if (message.type() != QDBusMessage::MethodCallMessage) return {};
    if (!object || !object->isValid() || description.isEmpty())
        return Refuse(QDBusError::UnknownObject, QStringLiteral("no such object: %1").arg(message.path()));
    const QString interface = message.interface();
    const QString member = message.member();
    const auto found = description.constFind(interface);
    if (found == description.constEnd())
        return Refuse(QDBusError::UnknownInterface, QStringLiteral("the object offers no %1").arg(interface));
    const auto method = found->methods.constFind(member);
    if (method == found->methods.constEnd())
        return Refuse(QDBusError::UnknownMethod, QStringLiteral("%1 has no method %2").arg(interface, member));
    const QString signature = SignatureOf(message);
    if (!method->Takes(signature))
        return Refuse(
            QDBusError::InvalidSignature,
            QStringLiteral("%1.%2 takes (%3), not (%4)").arg(interface, member, method->Signature(), signature));
    const QList<QVariant> arguments = message.arguments();
    if (interface == kProperties) return PropertyRefusal(member, arguments, description, object);
    // Bounded ranges would be answered in a type the bridge never registered: no answer would come.
    if (interface == kText && member == QLatin1String("GetBoundedRanges"))
        return Refuse(QDBusError::NotSupported, QStringLiteral("bounded ranges are not offered"));
    return ArgumentRefusal(interface, *method, arguments, object);
}

namespace {

class TBusGate : public QDBusVirtualObject {
public:
    TBusGate(QDBusVirtualObject* bridge, QObject* parent) : QDBusVirtualObject(parent), bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!bridge_) return false;
        // Qt answers an introspection itself from introspect() once the bridge declines it.
        if (message.interface() == kIntrospectable && message.member() == QLatin1String("Introspect") &&
            message.signature().isEmpty())
            return bridge_->handleMessage(message, connection);
        QAccessibleInterface* object = AccessibleObjectAt(message.path());
        const TBusDescription& description = DescriptionOf(message.path(), object);
        const QDBusError refusal = RefusalOfBusRequest(message, description, object);
        if (refusal.isValid()) {
            connection.send(message.createErrorReply(refusal.name(), refusal.message()));
            return true;
        }
        if (message.interface() == kProperties && message.member() == QLatin1String("GetAll"))
            return AnswerAllProperties(message, description, connection);
        if (message.interface() == kValue && message.member() == QLatin1String("SetCurrentValue")) {
            // The bridge reads this method's value where Properties.Set has it, as its third argument.
            object->valueInterface()->setCurrentValue(message.arguments().at(0).toDouble());
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == kEditableText && message.member() == QLatin1String("PasteText") &&
            object->textInterface()) {
            // The bridge reads the clipboard through Qt's X clipboard, which waits 5 s for each request to
            // an owner that never answers; the text box's own paste reads it within a bound of time.
            object->textInterface()->setCursorPosition(message.arguments().at(0).toInt());
            const bool pasted = QMetaObject::invokeMethod(object->object(), "paste");
            connection.send(message.createReply(pasted));
            return true;
        }
        if (message.interface() == kProperties && message.member() == QLatin1String("Set") &&
            message.arguments().at(0).toString() == kApplication) {
            // The bridge keeps the application's id that the registry sets, and answers nothing: the
            // registry would wait for its time-out.
            const bool done = bridge_->handleMessage(message, connection);
            if (done) connection.send(message.createReply());
            return done;
        }
        // Positions and sizes in the screen's pixels, not Qt's (BusPixels.h).
        if (AnswerInScreenPixels(message, connection)) return true;
        return bridge_->handleMessage(message, connection);
    }

private:
    // What the gate knows of one object: its description as the bridge gave it, while the path still names
    // the same object (a renewed object has a new id, so a new path).
    struct TKnown {
        QAccessibleInterface* object = nullptr;
        TBusDescription description;
    };

    // An object's description, asked of the bridge once per object: its introspection is rebuilt at each
    // call and costs more than the request it describes. Known by the object's id (a renewed object has a
    // new one), which is cheaper to look up than its path; the root path has a key of its own.
    const TBusDescription& DescriptionOf(const QString& path, QAccessibleInterface* object) {
        static const TBusDescription none;
        if (!object) return none;
        const quint64 key = path == AccessibleRootPath() ? kRootKey : quint64(QAccessible::uniqueId(object));
        auto found = known_.find(key);
        if (found != known_.end() && found->object == object) return found->description;
        if (known_.size() >= sweepAt_) Sweep();
        // The few different descriptions (one per set of interfaces) are parsed once each.
        const QString introspection = bridge_->introspect(path);
        auto parsed = descriptions_.constFind(introspection);
        if (parsed == descriptions_.constEnd())
            parsed = descriptions_.insert(introspection, DescribedObject(introspection));
        return known_.insert(key, TKnown{object, *parsed})->description;
    }

    // Forgets the objects gone: as many as there are live objects at most, whatever a client asks for.
    void Sweep() {
        for (auto it = known_.begin(); it != known_.end();) {
            QAccessibleInterface* now = it.key() == kRootKey
                                            ? QAccessible::queryAccessibleInterface(qApp)
                                            : QAccessible::accessibleInterface(QAccessible::Id(it.key()));
            it = now == it->object ? std::next(it) : known_.erase(it);
        }
        sweepAt_ = std::max<qsizetype>(kFirstSweep, 2 * known_.size());
    }

    // Each property the interface declares, asked of the bridge one by one through the connection's own
    // loop (Qt hands a call to its own name straight to the object and keeps the answer for the caller).
    bool AnswerAllProperties(const QDBusMessage& message, const TBusDescription& description,
                             const QDBusConnection& connection) {
        const QString interface = message.arguments().at(0).toString();
        QVariantMap values;
        QDBusConnection bus(connection);
        const QHash<QString, TBusProperty> properties = description.value(interface).properties;
        for (const QString& name : properties.keys()) {
            QDBusMessage get =
                QDBusMessage::createMethodCall(bus.baseService(), message.path(), kProperties, QStringLiteral("Get"));
            get << interface << name;
            const QDBusMessage answer = bus.call(get, QDBus::Block, 1000);
            if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
                connection.send(
                    message.createErrorReply(QDBusError::Failed, QStringLiteral("%1 unanswered").arg(name)));
                return true;
            }
            values.insert(name, qvariant_cast<QDBusVariant>(answer.arguments().at(0)).variant());
        }
        connection.send(message.createReply(QVariant::fromValue(values)));
        return true;
    }

    static constexpr qsizetype kFirstSweep = 256;
    static constexpr quint64 kRootKey = quint64(1) << 32;  // beyond every object id
    QPointer<QDBusVirtualObject> bridge_;
    QHash<QString, TBusDescription> descriptions_;
    QHash<quint64, TKnown> known_;
    qsizetype sweepAt_ = kFirstSweep;
};

TGateRegistration& Registration() {
    static TGateRegistration registration;
    return registration;
}

bool RegisterGate(QDBusConnection& bus, const QString& path, QDBusVirtualObject* gate) {
    if (Registration()) return Registration()(bus, path, gate);
    return bus.registerVirtualObject(path, gate, QDBusConnection::SubPath);
}

void PutGateInFrontOfBridge() {
    QDBusConnection bus = AccessibilityConnection();
    if (!bus.isConnected()) return;
    QObject* registered = bus.objectRegisteredAt(AccessibleObjectsPath());
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (!bridge || dynamic_cast<TBusGate*>(bridge)) return;  // not (yet) there, or the gate stands already
    auto* gate = new TBusGate(bridge, bridge);
    bus.unregisterObject(AccessibleObjectsPath(), QDBusConnection::UnregisterTree);
    if (!RegisterGate(bus, AccessibleObjectsPath(), gate)) {
        // Should the gate not take the place, the bridge gets it back: better unguarded than unheard.
        delete gate;
        bus.registerVirtualObject(AccessibleObjectsPath(), bridge, QDBusConnection::SubPath);
    }
}

}  // namespace

void SetGateRegistrationForTest(TGateRegistration registration) { Registration() = std::move(registration); }

bool AccessibilityBusGuarded() {
    return dynamic_cast<TBusGate*>(AccessibilityConnection().objectRegisteredAt(AccessibleObjectsPath())) != nullptr;
}

void GuardAccessibilityBus() {
    static const bool watched = (WhenAccessibleObjectsStand(&PutGateInFrontOfBridge), true);
    // Called again (a test whose first registration failed), it tries once more where the objects stand.
    if (watched && QAccessible::isActive()) QTimer::singleShot(0, qApp, &PutGateInFrontOfBridge);
}

}  // namespace platform
