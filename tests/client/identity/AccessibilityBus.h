#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// One accessible object on the bus: the connection that serves it and its path.
struct Node {
    QString service;
    QString path;
};

// A client of the accessibility bus (AT-SPI over D-Bus), as assistive tools are:
// it finds controls of the running applications by their names and writes into
// them or presses them.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();

    bool connected() const { return m_bus.isConnected(); }

    // The control named `name` offering `interface` (and, with `editable`, open
    // to writing), once some application on the desktop shows it.
    std::optional<Node> control(const QString &name, const QString &interface, bool editable = false) const;

    // Writes `text` into the editable field named `field`, as dictation does.
    bool write(const QString &field, const QString &text) const;
    // Does the default action of the button named `button`.
    bool press(const QString &button) const;

private:
    std::optional<Node> find(const Node &root, const QString &name, const QString &interface, bool editable,
                             int depth) const;
    QList<QVariant> call(const Node &node, const QString &interface, const QString &method,
                         const QList<QVariant> &arguments = {}) const;
    QList<Node> children(const Node &node) const;
    QString nameOf(const Node &node) const;
    QStringList interfacesOf(const Node &node) const;
    bool isEditable(const Node &node) const;

    QDBusConnection m_bus{QStringLiteral("none")};
};
