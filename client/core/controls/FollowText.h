#pragma once

#include "core/guard/EditEvents.h"

#include <QLineEdit>

#include <type_traits>

namespace tamarel::core {

// Hands a field's text to `take` after every change of it: typed, pasted, undone,
// or written by a screen reader, dictation or automation through the accessibility
// interface, which sets the text without any edit signal. `take` gets the text as
// it stands once the change is over, so a field that tidies what it is given
// (a code input that keeps digits) is followed in its tidied form. `take` lives
// as long as `context`. Every such change is announced as an edit too, so that
// text written without keystrokes marks the form changed exactly as typing does;
// values filled in from the record go through fillText() and stay quiet.
template <class Take>
requires std::is_invocable_v<Take, const QString &>
void followText(QLineEdit *field, QObject *context, Take take)
{
    QObject::connect(field, &QLineEdit::textChanged, context, [field, take = std::move(take)] {
        take(field->text());
        announceChange(field);
    });
}

template <class Model> void followText(QLineEdit *field, Model *model, void (Model::*take)(const QString &))
{
    followText(field, model, [model, take](const QString &text) { (model->*take)(text); });
}

// Shows `text` in a followed field without handing it back: a value filled in from
// the record is not an edit, so it neither marks the form changed nor comes back to
// the model that gave it. Unchanged text is left alone, cursor and selection with it.
inline void fillText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    const QSignalBlocker quiet(field);
    field->setText(text);
}

} // namespace tamarel::core
