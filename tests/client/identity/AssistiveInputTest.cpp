// Forms filled by assistive technology: the test stands where a screen reader,
// dictation or automation tool stands, on the accessibility bus (AT-SPI over
// D-Bus), finds the fields by their names and writes into them, then presses the
// form's button through the same bus.
#include "IdentityFixture.h"

#include "identity/signin/SignInModel.h"
#include "identity/signin/SignInScreen.h"
#include "identity/signup/SignUpScreen.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

namespace {

using namespace tamarel;

const QString kPassword = QStringLiteral("Tamarel#2025");

// One accessible object on the bus: the connection that serves it and its path.
struct Node {
    QString service;
    QString path;
};

// A client of the accessibility bus, as assistive tools are.
class AccessibilityBus {
public:
    AccessibilityBus()
    {
        const auto reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        m_address = reply.arguments().value(0).toString();
        if (!m_address.isEmpty())
            m_bus = QDBusConnection::connectToBus(m_address, QStringLiteral("assistive-tool"));
    }
    ~AccessibilityBus() { QDBusConnection::disconnectFromBus(QStringLiteral("assistive-tool")); }

    bool connected() const { return m_bus.isConnected(); }
    QString address() const { return m_address; }

    // The applications registered on the desktop.
    QList<Node> applications() const
    {
        return children({QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")});
    }

    // The first object under `root`, depth first, named `name` that offers `interface`.
    std::optional<Node> find(const Node &root, const QString &name, const QString &interface, int depth = 0) const
    {
        if (depth > 40)
            return std::nullopt;
        for (const Node &child : children(root)) {
            if (nameOf(child) == name && interfacesOf(child).contains(interface))
                return child;
            if (auto found = find(child, name, interface, depth + 1))
                return found;
        }
        return std::nullopt;
    }

    bool setText(const Node &field, const QString &text) const
    {
        return call(field, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"), {text})
            .value(0)
            .toBool();
    }

    bool press(const Node &button) const
    {
        return call(button, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0}).value(0).toBool();
    }

private:
    // The application answering may be this very process: the call keeps its
    // event loop running while it waits, so the application can answer.
    QList<QVariant> call(const Node &node, const QString &interface, const QString &method,
                         const QList<QVariant> &arguments = {}) const
    {
        auto message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        message.setArguments(arguments);
        return m_bus.call(message, QDBus::BlockWithGui, 10000).arguments();
    }

    QList<Node> children(const Node &node) const
    {
        QList<Node> found;
        const auto reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (reply.isEmpty())
            return found;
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

    QString nameOf(const Node &node) const
    {
        const auto reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        return reply.isEmpty() ? QString() : reply.first().value<QDBusVariant>().variant().toString();
    }

    QStringList interfacesOf(const Node &node) const
    {
        const auto reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces"));
        return reply.isEmpty() ? QStringList() : reply.first().toStringList();
    }

    QString m_address;
    QDBusConnection m_bus{QStringLiteral("none")};
};

class AssistiveInput : public IdentityTest {
protected:
    void SetUp() override
    {
        IdentityTest::SetUp();
        ASSERT_TRUE(m_bus.connected()) << "no accessibility bus (run inside tests/support/with-accessibility-bus.sh)";
    }

    // The field or button of this program's window, once the window is on the bus.
    Node control(const QString &name, const QString &interface)
    {
        std::optional<Node> found;
        EXPECT_TRUE(waitUntil([&] {
            for (const Node &application : m_bus.applications()) {
                if ((found = m_bus.find(application, name, interface)))
                    return true;
            }
            return false;
        })) << "no \""
            << name.toStdString() << "\" on the accessibility bus";
        return found.value_or(Node{});
    }

    void write(const QString &field, const QString &text)
    {
        EXPECT_TRUE(m_bus.setText(control(field, QStringLiteral("org.a11y.atspi.EditableText")), text))
            << field.toStdString();
    }

    void press(const QString &button)
    {
        EXPECT_TRUE(m_bus.press(control(button, QStringLiteral("org.a11y.atspi.Action")))) << button.toStdString();
    }

    AccessibilityBus m_bus;
};

TEST_F(AssistiveInput, ASignInFormFilledOverTheBusSignsIn)
{
    signUp(QStringLiteral("mariam"), QStringLiteral("mariam@alnoor.ae"), kPassword);
    clearToasts();
    identity::SignInScreen screen(context(), QStringLiteral("/"), m_time.schedule());
    screen.resize(1000, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    write(QStringLiteral("User ID or Email"), QStringLiteral("mariam"));
    write(QStringLiteral("Password"), kPassword);
    EXPECT_EQ(screen.model().userId(), QStringLiteral("mariam"));
    press(QStringLiteral("Sign In"));

    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); })) << toasts().join(u'|').toStdString();
    EXPECT_FALSE(toasts().contains(QStringLiteral("Please fill in all fields")));
    EXPECT_EQ(m_auth.currentUserId(), QStringLiteral("mariam"));
}

TEST_F(AssistiveInput, ASignUpFormFilledOverTheBusCreatesTheAccount)
{
    identity::SignUpScreen screen(context(), QStringLiteral("/Signup"), m_time.schedule());
    screen.resize(1000, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    write(QStringLiteral("User ID"), QStringLiteral("salim"));
    write(QStringLiteral("Email"), QStringLiteral("salim@alnoor.ae"));
    write(QStringLiteral("Password"), kPassword);
    press(QStringLiteral("Create Account"));

    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("Account created! Sign in to continue.")); }))
        << toasts().join(u'|').toStdString();
}

} // namespace
