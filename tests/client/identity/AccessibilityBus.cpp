/*
 * Drives the program the way an assistive tool would, over the AT-SPI accessibility bus. The
 * constructor asks the session bus for the accessibility bus address and opens a named connection
 * to it, and the destructor drops that connection by the same name. control() walks the desktop
 * tree from the registry root until a node matches a name, an interface and, optionally, the
 * editable state, or until a timeout passes. write() and press() then call
 * EditableText.SetTextContents or Action.DoAction on the node it returns. Every step of the walk
 * is one blocking D-Bus call through call(), which keeps the GUI event loop running so this same
 * process can answer.
 */
#include "AccessibilityBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

namespace {

// One fixed connection name, so the destructor disconnects exactly the connection the constructor
// opened.
const QString kConnection = QStringLiteral("assistive-tool");
// AT-SPI's states of a field: open to writing, and (in the second word) read-only.
constexpr int kEditableState = 7;
// The state set spans two 32-bit words, so state 43 of the whole set is bit 43 - 32 = 11 of the
// second word.
constexpr int kReadOnlyState = 43 - 32;
// Generous: a form of many fields is walked call by call.
constexpr int kFindTimeoutMs = 20000;

} // namespace

// If the session bus gives no address, m_bus stays the unconnected default named "none" and
// connected() reports false.
AccessibilityBus::AccessibilityBus()
{
    const auto reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    const QString address = reply.arguments().value(0).toString();
    if (!address.isEmpty())
        m_bus = QDBusConnection::connectToBus(address, kConnection);
}

AccessibilityBus::~AccessibilityBus()
{
    // Disconnecting by name also runs when the constructor never connected.
    QDBusConnection::disconnectFromBus(kConnection);
}

std::optional<Node> AccessibilityBus::control(const QString &name, const QString &interface, bool editable) const
{
    std::optional<Node> found;
    // qWaitFor reruns the whole walk and processes events between tries, until a match is found or
    // kFindTimeoutMs runs out.
    const bool shown = QTest::qWaitFor(
        [&] {
            // Each try starts again from the registry root, so applications and controls that
            // appear later are still found.
            const Node desktop{QStringLiteral("org.a11y.atspi.Registry"),
                               QStringLiteral("/org/a11y/atspi/accessible/root")};
            for (const Node &application : children(desktop)) {
                // The assignment inside the condition keeps the match in found, and the first
                // application holding one ends the search.
                if ((found = find(application, name, interface, editable, 0)))
                    return true;
            }
            return false;
        },
        kFindTimeoutMs);
    // After a timeout the last try matched nothing, so nullopt is returned.
    return shown ? found : std::nullopt;
}

bool AccessibilityBus::write(const QString &field, const QString &text) const
{
    const auto node = control(field, QStringLiteral("org.a11y.atspi.EditableText"), true);
    // True only if an editable field with that name exists and SetTextContents answers true; an
    // empty reply gives an invalid value(0), which reads as false.
    return node && call(*node, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"), {text})
                       .value(0)
                       .toBool();
}

bool AccessibilityBus::press(const QString &button) const
{
    const auto node = control(button, QStringLiteral("org.a11y.atspi.Action"));
    // Action index 0 is the node's first action, which is what a plain press uses.
    return node &&
           call(*node, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0}).value(0).toBool();
}

std::optional<Node> AccessibilityBus::find(const Node &root, const QString &name, const QString &interface,
                                           bool editable, int depth) const
{
    // The depth cap of 40 bounds the recursion however deep the tree reported by the bus is.
    if (depth > 40)
        return std::nullopt;
    // Depth-first, pre-order search: a child is tested before its own descendants, siblings come
    // in GetChildren order, and the first match wins.
    for (const Node &child : children(root)) {
        // Short-circuiting means interfaces and state are only fetched for nodes whose name
        // already matches, which saves two bus calls per other node.
        if (nameOf(child) == name && interfacesOf(child).contains(interface) && (!editable || isEditable(child)))
            return child;
        if (auto found = find(child, name, interface, editable, depth + 1))
            return found;
    }
    return std::nullopt;
}

// The application answering may be this very process: the call keeps its
// event loop running while it waits, so the application can answer.
QList<QVariant> AccessibilityBus::call(const Node &node, const QString &interface, const QString &method,
                                       const QList<QVariant> &arguments) const
{
    auto message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    // Waits at most 10000 ms; a failed or timed-out call returns no arguments, which every caller
    // treats as an empty answer.
    return m_bus.call(message, QDBus::BlockWithGui, 10000).arguments();
}

QList<Node> AccessibilityBus::children(const Node &node) const
{
    QList<Node> found;
    const auto reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
    // An empty reply yields no children, so the walk stops at this node instead of failing.
    if (reply.isEmpty())
        return found;
    // GetChildren answers with an array of (service, object path) structures; each one becomes a
    // Node.
    const auto list = reply.first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        found.append({service, path.path()});
    }
    list.endArray();
    return found;
}

QString AccessibilityBus::nameOf(const Node &node) const
{
    const auto reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                            {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
    // Properties.Get wraps the value in a D-Bus variant, so it is unwrapped before toString.
    return reply.isEmpty() ? QString() : reply.first().value<QDBusVariant>().variant().toString();
}

QStringList AccessibilityBus::interfacesOf(const Node &node) const
{
    const auto reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces"));
    return reply.isEmpty() ? QStringList() : reply.first().toStringList();
}

bool AccessibilityBus::isEditable(const Node &node) const
{
    const auto reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
    if (reply.isEmpty())
        return false;
    // Editable needs exactly two state words, the editable bit set in the first word and the
    // read-only bit clear in the second.
    const auto words = qdbus_cast<QList<uint>>(reply.first());
    return words.size() == 2 && (words[0] & (1u << kEditableState)) && !(words[1] & (1u << kReadOnlyState));
}
