#pragma once

#include <QString>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tamarel::kit {

// The small vocabulary every screen is drawn with. Every control carries its
// visible words as its accessible name.

QLabel *makeLabel(const QString &text, const QString &role, QWidget *parent);
QPushButton *makeButton(const QString &text, const QString &role, QWidget *parent);
// Changes a button's words and its accessible name together.
void setButtonText(QPushButton *button, const QString &text);
QLineEdit *makeInput(const QString &label, const QString &placeholder, QWidget *parent);
// A plain container that lets the card behind it show through.
QWidget *makePlain(QWidget *parent);

// A labelled field: the label (the control's buddy), the control, and a
// muted hint under it when given. Returns the hint label, if any.
QLabel *addField(QVBoxLayout *column, const QString &label, QWidget *control, const QString &hint = {});

// Deletes every item of a layout, widgets included.
void clearLayout(QLayout *layout);

} // namespace tamarel::kit
