#pragma once

#include <QWidget>

namespace tamarel::app {

struct ClientContext;

// The content area for a path that matches no route.
class NotFoundScreen : public QWidget {
    Q_OBJECT
public:
    NotFoundScreen(ClientContext &context, const QString &path, QWidget *parent = nullptr);
};

} // namespace tamarel::app
