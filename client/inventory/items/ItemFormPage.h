/*
 * Declares the item editing page that sits on the kit form page. It holds a pointer to an
 * ItemFormModel, exposed through model(). It also keeps widget pointers for the identity,
 * physical, pricing, stock, media and preview sections that the build steps lay out. Line edits
 * and selects are also reachable by a string key through two hashes, matching the key that input()
 * and select() take.
 */
#pragma once

#include "kit/form/FormPage.h"

#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class CustomSelect;
}
namespace tamarel::kit {
class Card;
}

namespace tamarel::inventory {

class ItemFormModel;

// The item form drawn on the kit's form page: identity, physical data and
// stock for goods only, pricing, picture, and a live preview beside them.
class ItemFormPage : public kit::FormPage {
    Q_OBJECT
public:
    ItemFormPage(app::ClientContext &context, const QString &itemId, QWidget *parent = nullptr);

    ItemFormModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildIdentity();
    void buildPhysical();
    void buildPricing();
    void buildStock();
    void buildMedia();
    void buildPreview();
    QLineEdit *input(const QString &key, const QString &label, const QString &placeholder, QWidget *parent);
    core::CustomSelect *select(const QString &key, const QString &label, QWidget *parent);
    void fillInputs();
    void refresh();
    void chooseImage();

    // Has no default and is set by the constructor; every widget pointer below starts null.
    ItemFormModel *m_model;
    QPushButton *m_goods = nullptr;
    QPushButton *m_service = nullptr;
    QLabel *m_goodsText = nullptr;
    QLabel *m_codeLead = nullptr;
    QLineEdit *m_code = nullptr;
    // QHash::value on an absent key gives a null pointer here, not an error.
    QHash<QString, QLineEdit *> m_inputs;
    QHash<QString, core::CustomSelect *> m_selects;
    kit::Card *m_physical = nullptr;
    kit::Card *m_stock = nullptr;
    QCheckBox *m_sales = nullptr;
    QCheckBox *m_purchase = nullptr;
    QCheckBox *m_tracking = nullptr;
    QWidget *m_trackingFields = nullptr;
    QLabel *m_trackingNote = nullptr;
    QLabel *m_profit = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_previewAvatar = nullptr;
    QLabel *m_previewName = nullptr;
    QLabel *m_previewLines = nullptr;
    QLabel *m_completeness = nullptr;
};

} // namespace tamarel::inventory
