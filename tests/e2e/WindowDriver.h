#pragma once

// Finding the window's controls by their words, as a person (or a screen
// reader) finds them: buttons by text or accessible name, fields and labels by
// what they say. Only visible controls count.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QWidget>

namespace tamarel::e2e {

template <class W> QList<W *> visible()
{
    QList<W *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *w = qobject_cast<W *>(top))
            out << w;
        for (W *w : top->findChildren<W *>()) {
            if (w->isVisible())
                out << w;
        }
    }
    return out;
}

inline QString buttonWords(const QAbstractButton *button)
{
    QString text = button->text();
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

inline QAbstractButton *buttonNamed(const QString &words)
{
    for (QAbstractButton *b : visible<QAbstractButton>()) {
        if (buttonWords(b) == words || b->accessibleName() == words)
            return b;
    }
    return nullptr;
}

inline QLineEdit *fieldNamed(const QString &name)
{
    for (QLineEdit *e : visible<QLineEdit>()) {
        if (e->accessibleName() == name)
            return e;
    }
    return nullptr;
}

inline bool textShown(const QString &text)
{
    for (QLabel *l : visible<QLabel>()) {
        if (l->text() == text)
            return true;
    }
    return false;
}

} // namespace tamarel::e2e
