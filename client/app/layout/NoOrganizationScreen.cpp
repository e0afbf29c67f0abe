/*
 * Shows a fixed-width card, placed a little above the middle, to a signed-in user with no
 * organization. It holds an icon, a heading, an explanation, a button that navigates to the
 * organization creation path and a sign-out button that calls signOut with the context. Both
 * button handlers keep references into the context, so the context must outlive the screen.
 */
#include "app/layout/NoOrganizationScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/navbar/UserMenu.h"
#include "app/widgets/IconButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

// The card width and side margin also set the width the explanation is measured at.
constexpr int kCardWidth = 460;
constexpr int kCardMargin = 36;

} // namespace

NoOrganizationScreen::NoOrganizationScreen(ClientContext &context, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Stretches of 2 above and 3 below put the card slightly above the vertical center.
    outer->addStretch(2);

    auto *card = new QFrame(this);
    card->setProperty("role", QStringLiteral("card"));
    card->setFixedWidth(kCardWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kCardMargin, 36, kCardMargin, 32);
    column->setSpacing(14);

    auto *mark = new IconButton(QStringLiteral("building"), QString(), card);
    mark->setProperty("role", QStringLiteral("heroIcon"));
    // The icon takes no focus, so keyboard focus skips it; its accessible name still gives the
    // heading.
    mark->setFocusPolicy(Qt::NoFocus);
    mark->setAccessibleName(tr("No Organization Yet"));
    mark->setIconSize(QSize(28, 28));
    mark->setFixedSize(56, 56);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(4);

    auto *heading = new QLabel(tr("No Organization Yet"), card);
    heading->setProperty("role", QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);

    auto *text = new QLabel(tr("You're not part of any organization yet. If a teammate invited you, open that "
                               "invitation link to join theirs — you don't need anything below."),
                            card);
    text->setProperty("role", QStringLiteral("muted"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // A wrapped label does not tell its layout how tall it gets at the card's width.
    text->ensurePolished();
    // Example: 460 - 2 × 36 = 388 pixels of text width, and the label keeps at least the height
    // needed to wrap at that width.
    text->setMinimumHeight(text->heightForWidth(kCardWidth - 2 * kCardMargin));
    column->addWidget(text);
    column->addSpacing(8);

    m_create = new QPushButton(tr("Set up a new organization"), card);
    m_create->setProperty("role", QStringLiteral("primary"));
    m_create->setAccessibleName(m_create->text());
    m_create->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_create, 0, Qt::AlignHCenter);

    auto *signOutButton = new QPushButton(tr("Sign out"), card);
    signOutButton->setProperty("role", QStringLiteral("textButton"));
    signOutButton->setAccessibleName(signOutButton->text());
    signOutButton->setCursor(Qt::PointingHandCursor);
    column->addWidget(signOutButton, 0, Qt::AlignHCenter);

    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(3);

    Navigator &navigator = context.navigator;
    connect(m_create, &QPushButton::clicked, this,
            [&navigator] { navigator.navigate(QStringLiteral("/organizations/create")); });
    // The context is captured by reference and must still exist when the button is clicked.
    connect(signOutButton, &QPushButton::clicked, this, [&context] { signOut(context); });
}

} // namespace tamarel::app
