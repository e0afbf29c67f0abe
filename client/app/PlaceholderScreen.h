#pragma once

#include <QWidget>

namespace tamarel::app {

// Stands in for a screen that is not built yet: its title and path.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString &location, QWidget *parent = nullptr);
};

} // namespace tamarel::app
