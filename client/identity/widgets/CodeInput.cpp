#include "identity/widgets/CodeInput.h"

#include "identity/account/FormChecks.h"

namespace tamarel::identity {

CodeInput::CodeInput(const QString &label, QWidget *parent)
    : QLineEdit(parent)
{
    setAccessibleName(label);
    setProperty("role", QStringLiteral("code"));
    setPlaceholderText(QStringLiteral("000000"));
    setMinimumHeight(44);
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhDigitsOnly);
    // Every change, however it came (typed, pasted, set through the accessibility
    // interface), is cut to the digits.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &typed) {
        const QString digits = codeDigits(typed);
        if (digits != typed) {
            const int cursor = std::min<int>(cursorPosition(), digits.size());
            setText(digits);
            setCursorPosition(cursor);
        }
    });
}

} // namespace tamarel::identity
