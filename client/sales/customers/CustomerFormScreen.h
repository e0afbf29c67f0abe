#pragma once

#include <QHash>
#include <QJsonArray>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
class FormGuard;
class PhoneField;
} // namespace tamarel::core

namespace tamarel::sales {

class CustomerFormModel;

// "New Customer" / "Edit Customer" with its tabs and the profile side panel.
class CustomerFormScreen : public QWidget {
    Q_OBJECT
public:
    CustomerFormScreen(app::ClientContext &context, const app::RouteMatch &match);
    CustomerFormScreen(app::ClientContext &context, const QString &customerId, QWidget *parent = nullptr);
    ~CustomerFormScreen() override;

    CustomerFormModel *model() const { return m_model; }
    QTabWidget *tabs() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFinance();
    QWidget *buildAddress();
    QWidget *buildContacts();
    QWidget *buildDocuments();
    QWidget *buildCustomFields();
    QWidget *buildTags();
    QWidget *buildRemarks();
    QLineEdit *textInput(const QString &key, const QString &label, const QString &placeholder, QWidget *parent);
    void fillInputs();
    void refresh();
    void fillContacts();
    void fillTags();
    void fillDocuments();

    CustomerFormModel *m_model;
    core::FormGuard *m_guard;
    QBoxLayout *m_split = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_business = nullptr;
    QPushButton *m_individual = nullptr;
    QWidget *m_individualFields = nullptr;
    QWidget *m_businessFields = nullptr;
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
    QJsonArray m_shownDocuments;
    QLabel *m_previewAvatar = nullptr;
    QLabel *m_previewName = nullptr;
    QLabel *m_previewCompany = nullptr;
    QLabel *m_completion = nullptr;
    QVBoxLayout *m_checklist = nullptr;
};

} // namespace tamarel::sales
