#pragma once

#include <QObject>
#include <QString>

namespace tamarel::shell {

// Short notices for the user (success or error), shown briefly by the window.
class ShellNotices : public QObject {
    Q_OBJECT
public:
    enum class Kind { Success, Error };
    Q_ENUM(Kind)

    using QObject::QObject;

    void post(Kind kind, const QString &text);

Q_SIGNALS:
    void notice(tamarel::shell::ShellNotices::Kind kind, const QString &text);
};

} // namespace tamarel::shell
