#pragma once

#include <QByteArray>
#include <QWidget>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QProgressBar;
class QStackedLayout;

namespace tamarel::documents {

// The embedded PDF of the print and public pages: a busy bar while it loads, the
// document once it came, or a message. Holds the bytes only while it shows them.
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
    QStackedLayout *m_stack;
    QProgressBar *m_busy;
    QLabel *m_message;
    QPdfDocument *m_document;
    QPdfView *m_view;
    QBuffer *m_buffer;
};

} // namespace tamarel::documents
