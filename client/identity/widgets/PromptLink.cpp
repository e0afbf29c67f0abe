/*
 * Adds a centred row of muted prompt text and a link-styled button to a column, and returns the
 * button for the caller to connect.
 */
#include "identity/widgets/PromptLink.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::identity {

QPushButton *addPromptLink(QVBoxLayout *column, const QString &prompt, const QString &link)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addStretch();
    // Both widgets take the column's parent widget, so the column must already be installed on
    // one.
    row->addWidget(kit::makeLabel(prompt, QStringLiteral("muted"), column->parentWidget()));
    auto *button = kit::makeButton(link, QStringLiteral("textLink"), column->parentWidget());
    row->addWidget(button);
    row->addStretch();
    column->addLayout(row);
    return button;
}

} // namespace tamarel::identity
