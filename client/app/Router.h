#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tamarel::app {

// Holds the current in-app path and the history behind it. Paths keep their
// query ("/invitations/accept?token=…"); matching a path to a screen is the
// route table's work.
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(QString initialPath = QStringLiteral("/"), QObject *parent = nullptr);

    QString currentPath() const { return m_history.last(); }
    bool canGoBack() const { return m_history.size() > 1; }

    void navigate(const QString &path);
    void replace(const QString &path);
    void back();

Q_SIGNALS:
    void pathChanged(const QString &path);

private:
    QStringList m_history;
};

// Splits "/a/b?x=1" into its path part; route matching ignores case and query.
QString routePathOf(const QString &location);

} // namespace tamarel::app
