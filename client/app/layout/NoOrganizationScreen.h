#pragma once

#include <QWidget>

class QPushButton;

namespace tamarel::app {

struct ClientContext;

// Shown to a signed-in user who belongs to no organization yet.
class NoOrganizationScreen : public QWidget {
    Q_OBJECT
public:
    explicit NoOrganizationScreen(ClientContext &context, QWidget *parent = nullptr);

    QPushButton *createButton() const { return m_create; }

private:
    QPushButton *m_create;
};

} // namespace tamarel::app
