#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QProgressBar;
class QStackedLayout;

namespace tamarel::platform {
class PdfViewer;
}

namespace tamarel::documents {

// The embedded PDF of the print and public pages: a busy bar while it loads, the
// document once it came, or a message. Holds the bytes only while it shows them. The
// viewer comes from the PDF module, loaded when the first document is shown.
class PdfFrame : public QWidget {
    Q_OBJECT
public:
    explicit PdfFrame(const QString &title, QWidget *parent = nullptr);

    void showLoading();
    void showPdf(const QByteArray &pdf);
    void showMessage(const QString &text);

    // Prints through the platform print dialog; false when the document cannot be
    // printed here (the caller then opens it elsewhere).
    bool print();

private:
    // The viewer, made on first use; null when the PDF module cannot be loaded.
    platform::PdfViewer *viewer();

    QString m_title;
    QStackedLayout *m_stack;
    QProgressBar *m_busy;
    QLabel *m_message;
    platform::PdfViewer *m_viewer = nullptr;
};

} // namespace tamarel::documents
