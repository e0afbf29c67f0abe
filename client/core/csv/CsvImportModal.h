#pragma once

#include "core/csv/CsvImportModel.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QWidget;

namespace tamarel::core {
class ModalOverlay;
}

namespace tamarel::core::csv {

// The import dialog drawn over its window. Closing it ("Cancel", "×", the
// backdrop, Escape) keeps the chosen file and preview for the next opening;
// "Done" clears them.
class CsvImportModal : public QObject {
    Q_OBJECT
public:
    CsvImportModal(CsvImportModel &model, QWidget *window);
    ~CsvImportModal() override;

    void open();
    void close();
    bool isOpen() const;

    ModalOverlay *overlay() const { return m_overlay; }

Q_SIGNALS:
    void closed();

private:
    void build();
    void refresh();
    void chooseFile();
    void downloadTemplate();

    CsvImportModel &m_model;
    QPointer<ModalOverlay> m_overlay;
    QPushButton *m_chooser = nullptr;
    QWidget *m_preview = nullptr;
    QWidget *m_chips = nullptr;
    QLabel *m_ready = nullptr;
    QLabel *m_skipped = nullptr;
    QWidget *m_result = nullptr;
    QLabel *m_resultLine = nullptr;
    QLabel *m_errors = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_done = nullptr;
};

} // namespace tamarel::core::csv
