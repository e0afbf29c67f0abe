/*
 * Builds the basic controls screens use: labels, buttons, line edits and plain containers. Each
 * control gets a "role" property that the style sheet can match, and most get an accessible name.
 * addField stacks a caption, a control and an optional wrapped hint in their own vertical layout,
 * and makes the caption the control's buddy. clearLayout empties a layout recursively and leaves
 * widget deletion to the event loop.
 */
#include "kit/widgets/Controls.h"

#include "core/controls/FieldButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::kit {

QLabel *makeLabel(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // With an empty role no property is set, so no role-based style rule matches the label.
    if (!role.isEmpty())
        label->setProperty("role", role);
    return label;
}

QPushButton *makeButton(const QString &text, const QString &role, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // Goes through setButtonText so that the "&" doubling and the accessible name are applied here
    // too.
    setButtonText(button, text);
    button->setCursor(Qt::PointingHandCursor);
    if (!role.isEmpty())
        button->setProperty("role", role);
    return button;
}

void setButtonText(QPushButton *button, const QString &text)
{
    // A lone "&" would mark a shortcut letter ("Verify & Sign In").
    button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The accessible name keeps the text as given: the button shows "Verify && Sign In" but is
    // read as "Verify & Sign In".
    button->setAccessibleName(text);
}

QLineEdit *makeInput(const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *input = new QLineEdit(parent);
    input->setAccessibleName(label);
    input->setPlaceholderText(placeholder);
    // Inputs are at least as tall as core::FieldButton::kHeight.
    input->setMinimumHeight(core::FieldButton::kHeight);
    return input;
}

QWidget *makePlain(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setProperty("role", QStringLiteral("plain"));
    return widget;
}

QLabel *addField(QVBoxLayout *column, const QString &label, QWidget *control, const QString &hint)
{
    auto *field = new QVBoxLayout;
    field->setSpacing(6);
    // The caption, and the hint below, share the control's parent widget.
    auto *caption = makeLabel(label, QStringLiteral("fieldLabel"), control->parentWidget());
    // As buddy, a mnemonic in the caption moves focus to the control.
    caption->setBuddy(control);
    // Only fills in a missing name, so a name already set, such as makeInput's label, is kept.
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(label);
    field->addWidget(caption);
    field->addWidget(control);
    QLabel *help = nullptr;
    if (!hint.isEmpty()) {
        help = makeLabel(hint, QStringLiteral("hint"), control->parentWidget());
        help->setWordWrap(true);
        field->addWidget(help);
    }
    column->addLayout(field);
    return help;
}

void clearLayout(QLayout *layout)
{
    // takeAt(0) is repeated until it returns null, so the layout is emptied from the front.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Later: the widget may be the button whose click is being handled.
        if (QWidget *widget = item->widget()) {
            // Hidden at once, so it disappears now even though deletion waits.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace tamarel::kit
