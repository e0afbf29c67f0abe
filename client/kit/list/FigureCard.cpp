/*
 * A framed card of three stacked labels (caption, figure, note) that grows across and keeps a
 * fixed height.
 */
#include "kit/list/FigureCard.h"

#include "kit/widgets/Controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::kit {

FigureCard::FigureCard(const QString &caption, QWidget *parent)
    : QFrame(parent)
    , m_figure(makeLabel({}, QStringLiteral("figure"), this))
    , m_note(makeLabel({}, QStringLiteral("hint"), this))
{
    setProperty("role", QStringLiteral("figureCard"));
    setAccessibleName(caption);
    setMinimumWidth(120);
    // Expanding across lets the cards in a row share its width, and each stays at least 120 wide.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    column->addWidget(makeLabel(caption, QStringLiteral("hint"), this));
    column->addWidget(m_figure);
    column->addWidget(m_note);
    // A card without a note keeps the height of its neighbours.
    m_note->setText(QStringLiteral(" "));
}

void FigureCard::setFigure(const QString &figure, const QString &note)
{
    m_figure->setText(figure);
    // An empty note falls back to a single space, as in the constructor, so the note line never
    // collapses.
    m_note->setText(note.isEmpty() ? QStringLiteral(" ") : note);
}

} // namespace tamarel::kit
