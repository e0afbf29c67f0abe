#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tamarel::core {

class CountrySelect;

// An international phone input: country chooser, the country's calling code
// (not editable) and the number. Its value is the international form
// ("+971501234567"), empty when no number is typed.
class PhoneField : public QWidget {
    Q_OBJECT
public:
    explicit PhoneField(QWidget *parent = nullptr, const QString &defaultCountry = QStringLiteral("AE"));

    QString value() const;
    void setValue(const QString &international);
    bool isValid() const;

    CountrySelect *countrySelect() const { return m_country; }
    QLineEdit *numberEdit() const { return m_number; }

Q_SIGNALS:
    void changed(const QString &international);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCallingCode();

    CountrySelect *m_country;
    QLabel *m_code;
    QLineEdit *m_number;
    bool m_settingValue = false;
};

} // namespace tamarel::core
