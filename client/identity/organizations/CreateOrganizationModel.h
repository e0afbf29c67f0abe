/*
 * Declares the model behind the create-organization form. Plain setters store the name and
 * description without signalling. create() submits them, and changed() fires only when the busy
 * state flips, so a view refreshes just its button from busy() and submitLabel().
 */
#pragma once

#include <QObject>
#include <QString>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// "/organizations/create": a new organization owned by the signed-in user,
// which becomes the active one.
class CreateOrganizationModel : public QObject {
    Q_OBJECT
public:
    explicit CreateOrganizationModel(app::ClientContext &context, QObject *parent = nullptr);

    QString welcomeText() const;
    bool busy() const { return m_busy; }
    QString submitLabel() const;
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }

    void setName(const QString &name) { m_name = name; }
    void setDescription(const QString &description) { m_description = description; }

    void create();
    void back();

Q_SIGNALS:
    void changed();

private:
    app::ClientContext &m_context;
    bool m_busy = false;
    QString m_name;
    QString m_description;
};

} // namespace tamarel::identity
