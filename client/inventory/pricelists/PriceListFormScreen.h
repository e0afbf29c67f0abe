#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
} // namespace tamarel::core
namespace tamarel::kit {
class FormPage;
}

namespace tamarel::inventory {

class PriceListDraft;

// "/Items/price-lists/new" ("New Price List").
class PriceListFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit PriceListFormScreen(app::ClientContext &context, QWidget *parent = nullptr);

    PriceListDraft *draft() const { return m_draft; }

private:
    void refresh();
    void fillOverrides();
    void fillSuggestions();

    app::ClientContext &m_context;
    PriceListDraft *m_draft;
    kit::FormPage *m_page;
    QLineEdit *m_name;
    core::CustomSelect *m_currency;
    QLineEdit *m_description;
    core::CustomSelect *m_kind;
    QLineEdit *m_adjustment;
    QLabel *m_sentence;
    core::AppDatePicker *m_from;
    core::AppDatePicker *m_to;
    QCheckBox *m_default;
    QLineEdit *m_search;
    QVBoxLayout *m_suggestions;
    QVBoxLayout *m_overrides;
    int m_shownOverrides = -1;
};

} // namespace tamarel::inventory
