#pragma once

#include "app/search/SearchModel.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tamarel::app {

class FloatingPanel;
class IconButton;

// The search field of the navigation bar and its list of results. Control
// (or Command) with K anywhere in the window puts the cursor in it.
class SearchBox : public QFrame {
    Q_OBJECT
public:
    SearchBox(SearchModel &model, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    FloatingPanel *list() const { return m_list; }
    IconButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    // A result was opened; its target, when its kind has one.
    void opened(const QString &target);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void rebuildRows();
    void openRow(int row);
    void leave();

    SearchModel &m_model;
    QLineEdit *m_field;
    IconButton *m_clear;
    QLabel *m_hint;
    FloatingPanel *m_list;
    QVBoxLayout *m_rows;
    QLabel *m_status;
    QList<QFrame *> m_rowFrames;
    QString m_shownKey;
};

} // namespace tamarel::app
