/*
 * Declares the widget behind the customer form. A main-column builder, a side builder and one
 * builder per tab produce the layout, and each tab builder returns its tab's widget. The class
 * keeps pointers to the controls it creates so that the fill and refresh methods can reach them
 * after construction. Every widget type is only forward-declared because the class holds pointers
 * to them, so QHash and QJsonArray are the only full types the header needs.
 */
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QWidget>

// Forward declarations are enough here because only pointers to these types are stored.
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
class PhoneField;
} // namespace tamarel::core
namespace tamarel::kit {
class Card;
class FormPage;
} // namespace tamarel::kit

namespace tamarel::sales {

class CustomerFormModel;

// Forward-declared because showProblem takes it only by const reference.
struct FormProblem;

// "New Customer" / "Edit Customer" on the kit's form page: type, contact and,
// for a business, its TRN and trade licence on the main column; finance,
// address, contacts, documents, tags and remarks in tabs; the profile beside.
class CustomerFormPage : public QWidget {
    Q_OBJECT
public:
    CustomerFormPage(app::ClientContext &context, const QString &customerId, QWidget *parent = nullptr);
    ~CustomerFormPage() override;

    CustomerFormModel *model() const { return m_model; }
    kit::FormPage *page() const { return m_page; }
    QTabWidget *tabs() const { return m_tabs; }

private:
    void buildMain();
    void buildSide();
    QWidget *buildFinance();
    QWidget *buildAddress();
    QWidget *buildContacts();
    QWidget *buildDocuments();
    QWidget *buildTags();
    QWidget *buildRemarks();
    QLineEdit *textInput(const QString &key, const QString &label, const QString &placeholder, QWidget *parent);
    void showProblem(const FormProblem &problem);
    void fillInputs();
    void refresh();
    void fillContacts();
    void fillTags();
    void fillDocuments();

    // These two have no default initializer, so the constructor must set them before anything
    // reads them.
    CustomerFormModel *m_model;
    kit::FormPage *m_page;
    // Default to null so that a control whose builder has not run can be tested for null.
    QPushButton *m_business = nullptr;
    QPushButton *m_individual = nullptr;
    QWidget *m_individualFields = nullptr;
    QWidget *m_businessFields = nullptr;
    kit::Card *m_licence = nullptr;
    core::CustomSelect *m_salutation = nullptr;
    QHash<QString, QLineEdit *> m_inputs;
    QHash<QString, core::PhoneField *> m_phones;
    core::CustomSelect *m_terms = nullptr;
    core::CustomSelect *m_currency = nullptr;
    core::CustomSelect *m_action = nullptr;
    QLabel *m_daysNote = nullptr;
    core::AppDatePicker *m_registration = nullptr;
    core::AppDatePicker *m_expiry = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QTabWidget *m_tabs = nullptr;
    QVBoxLayout *m_contacts = nullptr;
    QPushButton *m_addContact = nullptr;
    QVBoxLayout *m_tagChips = nullptr;
    QVBoxLayout *m_documents = nullptr;
    // Held by value, unlike the widget pointers around it.
    QJsonArray m_shownDocuments;
    QLabel *m_previewAvatar = nullptr;
    QLabel *m_previewName = nullptr;
    QLabel *m_previewCompany = nullptr;
    QLabel *m_completion = nullptr;
    QVBoxLayout *m_checklist = nullptr;
};

} // namespace tamarel::sales
