#include "kit/document/DocumentPage.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamarel::kit {

QVBoxLayout *makeDocumentPage(QWidget *screen, int width)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setProperty("role", QStringLiteral("page"));
    scroll->setWidget(content);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(14, 18, 14, 28);
    auto *inner = makePlain(content);
    inner->setMaximumWidth(width);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    row->addStretch();
    row->addWidget(inner, 100);
    row->addStretch();
    return column;
}

} // namespace tamarel::kit
