#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {
class CustomSelect;
}

namespace tamarel::identity {

class NumberingTabModel;

// The numbering tab: a kind's format as rows of pieces, the next number, and
// quote numbers by signatory.
class NumberingTab : public QWidget {
    Q_OBJECT
public:
    explicit NumberingTab(NumberingTabModel &model, QWidget *parent = nullptr);

private:
    void refresh();
    void fillPieces();
    QWidget *pieceRow(int index, const class QJsonObject &piece, QWidget *parent);

    NumberingTabModel &m_model;
    QWidget *m_editor = nullptr;
    QLabel *m_managersOnly = nullptr;
    core::CustomSelect *m_kind = nullptr;
    QLabel *m_preview = nullptr;
    QVBoxLayout *m_pieces = nullptr;
    QLabel *m_needsCounter = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_quote = nullptr;
    QCheckBox *m_bySignatory = nullptr;
};

} // namespace tamarel::identity
