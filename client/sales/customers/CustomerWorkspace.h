#pragma once

#include "kit/drawer/DetailDrawer.h"
#include "sales/customers/CustomerWorkspaceModel.h"

#include <QHash>
#include <QPixmap>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {
class ElidingLabel;
}

namespace tamarel::sales {

// The drawer of the customer chosen in the list: header, actions, tiles, tabs
// and the current tab. Everything it shows comes from the model.
class CustomerWorkspace : public kit::DetailDrawer {
    Q_OBJECT
public:
    explicit CustomerWorkspace(CustomerWorkspaceModel &model, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeTiles();
    void fillTab();
    void fillOverview();
    void fillInvoices();
    void fillPayments();
    void fillStatement();
    void fillProcured();
    void fillContacts();
    void fillDocuments();
    QWidget *previewOf(int index, const CustomerWorkspaceModel::DocumentLine &document, QWidget *parent);
    QLabel *emptyText(const QString &text);

    CustomerWorkspaceModel &m_model;
    QLabel *m_avatar;
    QLabel *m_since;
    QPushButton *m_call;
    QPushButton *m_email;
    struct TileView {
        QFrame *box;
        QLabel *label;
        core::ElidingLabel *value;
        core::ElidingLabel *note;
    };
    QGridLayout *m_tiles;
    QList<TileView> m_tileViews;
    QVBoxLayout *m_content;
    QWidget *m_contentArea;
    QHash<QString, QPixmap> m_previews; // drawn once per document
};

} // namespace tamarel::sales
