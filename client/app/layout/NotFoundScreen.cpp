/*
 * Fills the content area for an unmatched path with a "404" label, a title, a message naming the
 * path and a button that navigates to "/Home". Stretches of 1 above and 2 below place the column
 * above the middle.
 */
#include "app/layout/NotFoundScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::app {

NotFoundScreen::NotFoundScreen(ClientContext &context, const QString &path, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(10);
    column->addStretch(1);
    auto *code = new QLabel(QStringLiteral("404"), this);
    code->setProperty("role", QStringLiteral("bigNumber"));
    code->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(tr("Page not found"), this);
    title->setProperty("role", QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    // The path is put into the translated message through %1.
    auto *text = new QLabel(tr("Nothing lives at %1. It may have moved, or the link is mistyped.").arg(path), this);
    text->setProperty("role", QStringLiteral("muted"));
    // Plain text shows the path literally, so any markup in it is not rendered.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto *home = new QPushButton(tr("Go to Dashboard"), this);
    home->setProperty("role", QStringLiteral("primary"));
    home->setAccessibleName(home->text());
    home->setCursor(Qt::PointingHandCursor);
    column->addWidget(code);
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(8);
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(2);
    Navigator &navigator = context.navigator;
    // The navigator is captured by reference and must outlive this screen.
    connect(home, &QPushButton::clicked, this, [&navigator] { navigator.navigate(QStringLiteral("/Home")); });
}

} // namespace tamarel::app
