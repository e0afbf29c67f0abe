#pragma once

#include <QString>

class QPushButton;
class QVBoxLayout;

namespace tamarel::identity {

// A line of text followed by a link-styled button, centred: "Don't have an account? Create one".
QPushButton *addPromptLink(QVBoxLayout *column, const QString &prompt, const QString &link);

} // namespace tamarel::identity
