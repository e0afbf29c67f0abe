#pragma once

#include <QLineEdit>

namespace tamarel::identity {

// A one-time code field: anything but the digits 0-9 is dropped as typed or
// pasted, and it never holds more than six.
class CodeInput : public QLineEdit {
    Q_OBJECT
public:
    CodeInput(const QString &label, QWidget *parent = nullptr);
};

} // namespace tamarel::identity
