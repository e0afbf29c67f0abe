#pragma once

#include <QLineEdit>

namespace tamarel::core {

// Hands a field's text to `take` after every change of it: typed, pasted, undone,
// or written by a screen reader, dictation or automation through the accessibility
// interface, which sets the text without any edit signal. `take` gets the text as
// it stands once the change is over, so a field that tidies what it is given
// (a code input that keeps digits) is followed in its tidied form.
template <class Model> void followText(QLineEdit *field, Model *model, void (Model::*take)(const QString &))
{
    QObject::connect(field, &QLineEdit::textChanged, model, [field, model, take] { (model->*take)(field->text()); });
}

} // namespace tamarel::core
