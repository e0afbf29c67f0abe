#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tamarel::core {

struct ConfirmOptions {
    QString title;
    QString message;
    QString confirmLabel = QStringLiteral("Confirm");
    QString cancelLabel = QStringLiteral("Cancel");
    bool danger = false; // the confirm button turns red
};

// Asks a yes/no question over the active window and answers later through
// `answer`: true for the confirm button or Enter, false for the cancel button,
// Escape or a click on the backdrop. One question is shown at a time; asking
// again replaces the open one, whose `answer` is then never called.
void confirm(const ConfirmOptions &options, std::function<void(bool)> answer);
// A plain text is the message.
void confirm(const QString &message, std::function<void(bool)> answer);

} // namespace tamarel::core
