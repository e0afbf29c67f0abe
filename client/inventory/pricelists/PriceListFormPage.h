/*
 * Declares the price list form page, built on kit::FormPage. It shows and edits one
 * PriceListDraft, which the page creates and owns. The page holds pointers to its controls so that
 * showStored, refresh and fillSuggestions can read and rewrite them. draft() exposes that draft to
 * callers.
 */
#pragma once

#include "kit/form/FormPage.h"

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
class DataTable;
}
namespace tamarel::inventory {

class PriceListDraft;
class PriceOverridesTable;

// The price list form: "New Price List", or "Edit Price List" for the stored
// list `listId`.
class PriceListFormPage : public kit::FormPage {
    Q_OBJECT
public:
    PriceListFormPage(app::ClientContext &context, const QString &listId, QWidget *parent = nullptr);

    // The draft lives as long as the page, which is its parent.
    PriceListDraft *draft() const { return m_draft; }

private:
    void refresh();
    void showOverrides();
    void fillSuggestions();
    void showStored();
    QString rateHint() const;

    app::ClientContext &m_context;
    PriceListDraft *m_draft;
    QLineEdit *m_name;
    core::CustomSelect *m_currency;
    // Wraps the rate field and its hint so refresh can hide both together.
    QWidget *m_rateBox;
    QLineEdit *m_rate;
    QLabel *m_rateHint;
    QLineEdit *m_description;
    core::CustomSelect *m_kind;
    QLineEdit *m_adjustment;
    QLabel *m_sentence;
    core::AppDatePicker *m_from;
    core::AppDatePicker *m_to;
    QCheckBox *m_default;
    QLineEdit *m_search;
    // Holds one button per current suggestion, rebuilt on every search change.
    QVBoxLayout *m_suggestions;
    // The model over the draft's overrides that the table shows.
    PriceOverridesTable *m_overrides;
    kit::DataTable *m_table;
    // Shown instead of the table while no overrides exist.
    QLabel *m_noOverrides;
};

} // namespace tamarel::inventory
