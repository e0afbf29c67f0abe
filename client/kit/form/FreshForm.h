#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace tamarel::kit {

// Holds a form screen that starts over on every visit. The window keeps one
// screen per route, so a form left standing would carry the last record (and
// its armed unsaved-changes guard) into the next "new" or "edit": this host
// drops the form when the window moves elsewhere and builds a fresh one when
// it comes back.
class FreshForm : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget *(QWidget *parent)>;
    // Calls `moved` with every new location for as long as `context` lives.
    using Watch = std::function<void(QObject *context, std::function<void(const QString &location)> moved)>;

    FreshForm(const QString &location, const Watch &watch, Make make, QWidget *parent = nullptr);

    // The form of this visit; null while the window is elsewhere.
    QWidget *form() const { return m_form; }
    // Whether two locations are the same route (case, query and fragment aside).
    static bool sameRoute(const QString &a, const QString &b);

Q_SIGNALS:
    void renewed(QWidget *form);

private:
    void moved(const QString &location);
    void build();
    void drop();

    QString m_location;
    Make m_make;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_form;
};

} // namespace tamarel::kit
