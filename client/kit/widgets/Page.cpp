/*
 * Builds page scaffolding. Card is a frame with a title, an optional wrapped line under it and a
 * body layout that callers fill. makeScrollingPage puts a frameless scroll area into the screen
 * and centres a width-limited column between two stretches inside it. makeAvatar shapes a centred
 * label into a circle.
 */
#include "kit/widgets/Page.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamarel::kit {

Card::Card(const QString &title, const QString &text, QWidget *parent)
    : QFrame(parent)
{
    // The "card" role lets the style sheet draw the frame.
    setProperty("role", QStringLiteral("card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 24);
    column->setSpacing(14);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    m_title = makeLabel(title, QStringLiteral("cardTitle"), this);
    heading->addWidget(m_title);
    if (!text.isEmpty()) {
        auto *line = makeLabel(text, QStringLiteral("muted"), this);
        line->setWordWrap(true);
        heading->addWidget(line);
    }
    column->addLayout(heading);
    // The body sits under the heading; callers reach it through body().
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    column->addLayout(m_body);
}

QVBoxLayout *makeScrollingPage(QWidget *screen, int width)
{
    // By default there is no sideways scrollbar, and the margins are 24px with 32 at the bottom.
    return makeScrollingPage(screen, width, Qt::ScrollBarAlwaysOff, QMargins(24, 24, 24, 32));
}

QVBoxLayout *makeScrollingPage(QWidget *screen, int width, Qt::ScrollBarPolicy sideways, const QMargins &margins)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    // Because the content is resizable, it follows the viewport width, which lets the two
    // stretches centre the column.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(sideways);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setProperty("role", QStringLiteral("page"));
    scroll->setWidget(content);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(margins);
    auto *inner = makePlain(content);
    inner->setMaximumWidth(width);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    row->addStretch();
    // The column's factor of 100 against the stretches' 0 gives it the spare room up to its
    // maximum width. Example: 1200 wide less 48 of margins leaves 1152; with width 800, each
    // stretch gets 176.
    row->addWidget(inner, 100);
    row->addStretch();
    return column;
}

QLabel *makeAvatar(const QString &letter, int size, QWidget *parent)
{
    auto *avatar = makeLabel(letter, QStringLiteral("avatar"), parent);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(size, size);
    // Half the size as radius turns the square into a circle, and the font is two fifths of the
    // size: size 40 gives a 20px radius and 16px text.
    avatar->setStyleSheet(QStringLiteral("border-radius: %1px; font-size: %2px;").arg(size / 2).arg(size * 2 / 5));
    return avatar;
}

} // namespace tamarel::kit
