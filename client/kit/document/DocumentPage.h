#pragma once

class QVBoxLayout;
class QWidget;

namespace tamarel::kit {

// The scrolling page of a document editor: a centred column at most `width`
// wide that scrolls both ways, so that a small window (800 × 600) shows a
// scroll bar instead of clipping the lines or the save buttons. Returns the column.
QVBoxLayout *makeDocumentPage(QWidget *screen, int width);

} // namespace tamarel::kit
