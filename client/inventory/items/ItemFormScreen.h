#pragma once

#include <QHash>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::core {
class CustomSelect;
class FormGuard;
} // namespace tamarel::core

namespace tamarel::inventory {

class ItemFormModel;

// The item form: identity, physical data, pricing, stock and picture, with a live preview.
class ItemFormScreen : public QWidget {
    Q_OBJECT
public:
    ItemFormScreen(app::ClientContext &context, const app::RouteMatch &match);
    ItemFormScreen(app::ClientContext &context, const QString &itemId, QWidget *parent = nullptr);

    ItemFormModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *input(const QString &key, const QString &label, const QString &placeholder, QWidget *parent);
    core::CustomSelect *select(const QString &key, const QString &label, QWidget *parent);
    void fillInputs();
    void refresh();
    void chooseImage();

    ItemFormModel *m_model;
    core::FormGuard *m_guard;
    QBoxLayout *m_split = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_goods = nullptr;
    QPushButton *m_service = nullptr;
    QLabel *m_codeLead = nullptr;
    QLineEdit *m_code = nullptr;
    QHash<QString, QLineEdit *> m_inputs;
    QHash<QString, core::CustomSelect *> m_selects;
    QHash<QString, QLabel *> m_errors;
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
