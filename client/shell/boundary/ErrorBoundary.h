#pragma once

#include <QStackedWidget>

namespace tamarel::shell {

// Wraps the content area. When drawing a screen fails, the whole content is
// replaced by a recovery panel whose button asks for a fresh load of "/Home".
class ErrorBoundary : public QStackedWidget {
    Q_OBJECT
public:
    explicit ErrorBoundary(QWidget *parent = nullptr);

    void setContent(QWidget *content);
    bool hasError() const;

    // Logs the error and shows the recovery panel.
    void catchError(const QString &error);

Q_SIGNALS:
    void recoverRequested();

private:
    QWidget *panel();

    QWidget *m_panel = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace tamarel::shell
