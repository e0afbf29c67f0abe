#pragma once

#include <QWidget>

namespace tamarel::app {

// Stands in for a screen that is not built yet: its page title and path.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString &path, QWidget *parent = nullptr);
};

// The title a placeholder shows: the navigation bar's title when the title
// table knows the path, else the sidebar's label for it, else its last segment.
QString placeholderTitle(const QString &path);

} // namespace tamarel::app
