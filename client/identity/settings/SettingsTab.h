/*
 * Declares the settings tab widget. Its only public member is the constructor, which takes a
 * SettingsTabModel by reference and keeps that reference, so the model must outlive the tab. The
 * private build methods each return one card and set the widget pointers below. The pointers start
 * null and are all set during construction, before refresh first reads them.
 */
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QHBoxLayout;

namespace tamarel::core {
class SearchSelect;
}
namespace tamarel::kit {
class Card;
}

namespace tamarel::identity {

class SettingsTabModel;

// The settings tab, top to bottom: app updates, general settings, letterhead,
// stamp, salutations, yearly sales target and the danger zone.
class SettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTab(SettingsTabModel &model, QWidget *parent = nullptr);

private:
    kit::Card *buildUpdates(QWidget *page);
    kit::Card *buildGeneral(QWidget *page);
    kit::Card *buildLetterhead(QWidget *page);
    kit::Card *buildStamp(QWidget *page);
    kit::Card *buildSalutations(QWidget *page);
    kit::Card *buildTarget(QWidget *page);
    kit::Card *buildDanger(QWidget *page);
    void refresh();
    void showPreview(QLabel *preview, QLabel *empty, const QString &dataUrl, int maxHeight);
    void fillSalutations();

    // Held by reference for the tab's whole life. The tab never owns or replaces the model.
    SettingsTabModel &m_model;
    QLabel *m_version = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_description = nullptr;
    QPlainTextEdit *m_address = nullptr;
    QLineEdit *m_trn = nullptr;
    core::SearchSelect *m_currency = nullptr;
    QPushButton *m_saveGeneral = nullptr;
    QLabel *m_letterheadPreview = nullptr;
    QLabel *m_letterheadEmpty = nullptr;
    // Container for both pad spin boxes, so they can be hidden as one.
    QWidget *m_pads = nullptr;
    QSpinBox *m_topPad = nullptr;
    QSpinBox *m_bottomPad = nullptr;
    QPushButton *m_uploadLetterhead = nullptr;
    QPushButton *m_saveLetterhead = nullptr;
    QPushButton *m_removeLetterhead = nullptr;
    QLabel *m_stampPreview = nullptr;
    QLabel *m_stampEmpty = nullptr;
    QPushButton *m_uploadStamp = nullptr;
    QPushButton *m_saveStamp = nullptr;
    QPushButton *m_removeStamp = nullptr;
    kit::Card *m_salutationsCard = nullptr;
    // Chip row rebuilt by fillSalutations. Its chip widgets are parented to m_salutationsCard.
    QHBoxLayout *m_chips = nullptr;
    QLineEdit *m_newSalutation = nullptr;
    QPushButton *m_addSalutation = nullptr;
    kit::Card *m_targetCard = nullptr;
    QLineEdit *m_target = nullptr;
    QPushButton *m_saveTarget = nullptr;
    kit::Card *m_danger = nullptr;
};

} // namespace tamarel::identity
