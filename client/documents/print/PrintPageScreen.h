#pragma once

#include <QWidget>

class QPushButton;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::core {
class Permissions;
}

namespace tamarel::documents {

class PdfFrame;
class PrintPageModel;

// The print page every printable kind shares: "Back", "Save as PDF" (with the
// kind's export right) and "Print" over the service's PDF.
class PrintPageScreen : public QWidget {
    Q_OBJECT
public:
    PrintPageScreen(app::ClientContext &context, const app::RouteMatch &match);

private:
    void refresh();
    void print();
    void save();

    app::ClientContext &m_context;
    PrintPageModel *m_model;
    core::Permissions *m_permissions;
    PdfFrame *m_frame;
    QPushButton *m_save;
    QPushButton *m_print;
};

// Prints `pdf` through the frame's print dialog; where that cannot be done, the
// PDF opens in a window of its own.
void printOrOpen(PdfFrame &frame, const QByteArray &pdf, const QString &title);

} // namespace tamarel::documents
