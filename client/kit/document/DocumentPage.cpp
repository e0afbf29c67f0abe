/*
 * Builds a document page through makeScrollingPage, with scroll bars as needed and margins of 14
 * at the sides, 18 above and 28 below.
 */
#include "kit/document/DocumentPage.h"

#include "kit/widgets/Page.h"

#include <QVBoxLayout>

namespace tamarel::kit {

QVBoxLayout *makeDocumentPage(QWidget *screen, int width)
{
    return makeScrollingPage(screen, width, Qt::ScrollBarAsNeeded, QMargins(14, 18, 14, 28));
}

} // namespace tamarel::kit
