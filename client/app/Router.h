#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace tamarel::app {

// Holds the current in-app location, the navigation state handed to its screen
// ({fromQuote: …}, {prefill: …}), and the history behind it. Locations keep
// their query ("/invitations/accept?token=…"); matching a location to a screen
// is the route table's work.
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(QString initialPath = QStringLiteral("/"), QObject *parent = nullptr);

    QString currentPath() const { return m_history.last().location; }
    QJsonObject currentState() const { return m_history.last().state; }
    bool canGoBack() const { return m_history.size() > 1; }

    void navigate(const QString &path, const QJsonObject &state = {});
    void replace(const QString &path, const QJsonObject &state = {});
    void back();

Q_SIGNALS:
    void pathChanged(const QString &path);

private:
    struct Entry {
        QString location;
        QJsonObject state;
    };
    QList<Entry> m_history;
};

// Splits "/a/b?x=1" into its path part; route matching ignores case and query.
QString routePathOf(const QString &location);

} // namespace tamarel::app
