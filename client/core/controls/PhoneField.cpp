/*
 * Joins a country chooser, a read-only calling-code label and a number box into one phone input.
 * Its value is recomputed each time from the chosen country and the typed number through
 * internationalNumber. setValue splits an international string back into a region and a national
 * part, handing in the current country with it. Either child's change emits changed with the fresh
 * value, except the number text that setValue writes itself.
 */
#include "core/controls/PhoneField.h"

#include "core/controls/CountrySelect.h"
#include "core/phone/PhoneNumbers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tamarel::core {

PhoneField::PhoneField(QWidget *parent, const QString &defaultCountry)
    : QWidget(parent)
    , m_country(new CountrySelect(this))
    , m_code(new QLabel(this))
    , m_number(new QLineEdit(this))
{
    QList<SelectOption> options;
    // Each option's value is the country code and its label the country name.
    for (const Country &country : phoneCountries())
        options.append({country.code, country.name});
    m_country->setOptions(options);
    m_country->setValue(defaultCountry);
    m_code->setProperty("role", QStringLiteral("callingCode"));
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Focusing the whole field, for example through a label's buddy, lands in the number box.
    setFocusProxy(m_number);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_country);
    row->addWidget(m_code);
    row->addWidget(m_number, 1);

    connect(m_country, &CountrySelect::changed, this, [this] {
        showCallingCode();
        Q_EMIT changed(value());
    });
    // Every change of the number but the form's own setValue(): typed, pasted, or
    // written through the accessibility interface, which sends no edit signal.
    connect(m_number, &QLineEdit::textChanged, this, [this] {
        if (!m_settingValue)
            Q_EMIT changed(value());
    });
    showCallingCode();
}

QString PhoneField::value() const
{
    return internationalNumber(m_country->value(), m_number->text());
}

void PhoneField::setValue(const QString &international)
{
    const PhoneParts parts = splitPhoneNumber(international, m_country->value());
    m_country->setValue(parts.region);
    // The flag brackets setText so the textChanged handler stays quiet. A value set by the form is
    // not an edit.
    m_settingValue = true;
    m_number->setText(parts.national);
    m_settingValue = false;
    showCallingCode();
}

bool PhoneField::isValid() const
{
    return isValidPhoneNumber(value());
}

void PhoneField::showEvent(QShowEvent *event)
{
    // The form's label names this field; the number box is what takes the focus.
    if (m_number->accessibleName().isEmpty() && parentWidget()) {
        // Finds the label whose buddy is this field and strips its mnemonic ampersand. This runs
        // only while the number box has no name yet.
        for (const QLabel *label : parentWidget()->findChildren<QLabel *>()) {
            if (label->buddy() == this)
                m_number->setAccessibleName(label->text().remove(QLatin1Char('&')));
        }
    }
    QWidget::showEvent(event);
}

void PhoneField::showCallingCode()
{
    const int code = callingCode(m_country->value());
    // A calling code of 0 or less leaves the label empty.
    m_code->setText(code > 0 ? QStringLiteral("+%1").arg(code) : QString());
}

} // namespace tamarel::core
