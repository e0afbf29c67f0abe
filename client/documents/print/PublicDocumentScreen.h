#pragma once

#include <QWidget>

class QPushButton;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::documents {

class PdfFrame;
class PublicDocumentModel;

// A document opened by its public link, outside the signed-in layout: a slim bar
// with the portal title, "Download" and "Print", and the PDF below.
class PublicDocumentScreen : public QWidget {
    Q_OBJECT
public:
    PublicDocumentScreen(app::ClientContext &context, const app::RouteMatch &match);

private:
    void refresh();

    PublicDocumentModel *m_model;
    PdfFrame *m_frame;
    QPushButton *m_download;
    QPushButton *m_print;
};

} // namespace tamarel::documents
