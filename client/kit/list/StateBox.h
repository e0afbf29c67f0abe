#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace tamarel::kit {

// What a list or report shows instead of its rows: a loading line, an empty
// state (title, line and an optional button) or a failure.
class StateBox : public QFrame {
    Q_OBJECT
public:
    explicit StateBox(QWidget *parent = nullptr);

    void showLoading(const QString &text);
    void showEmpty(const QString &title, const QString &text, const QString &action = {});
    void showFailed(const QString &text);

    QPushButton *action() const { return m_action; }

Q_SIGNALS:
    void actionClicked();

private:
    void show(const QString &title, const QString &text, const QString &action, bool failed);

    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_action;
};

} // namespace tamarel::kit
