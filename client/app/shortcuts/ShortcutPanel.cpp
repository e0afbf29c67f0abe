/*
 * A floating panel that lists every entry of shortcuts() as a label and "Alt + KEY", with a
 * heading and a footer. Alt is written in because shortcutFor only accepts keys with Alt held.
 * toggle hides the panel when it is visible, or else pops it up centred and gives it focus.
 */
#include "app/shortcuts/ShortcutPanel.h"

#include "app/shortcuts/Shortcuts.h"
#include "app/widgets/IconButton.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::app {

ShortcutPanel::ShortcutPanel(QWidget *frame)
    : FloatingPanel(frame)
{
    // A strong focus policy lets toggle give the panel keyboard focus when it opens.
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(380);
    setAccessibleName(tr("Keyboard shortcuts"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    auto *icon = new IconButton(QStringLiteral("keyboard"), QString(), this);
    icon->setProperty("role", QStringLiteral("panelIcon"));
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAccessibleName(tr("Keyboard shortcuts"));
    icon->setIconSize(QSize(20, 20));
    icon->setFixedSize(24, 24);
    auto *title = new QLabel(tr("Keyboard shortcuts"), this);
    title->setProperty("role", QStringLiteral("panelTitle"));
    headingRow->addWidget(icon);
    headingRow->addWidget(title, 1);
    column->addLayout(headingRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    int row = 0;
    for (const Shortcut &shortcut : shortcuts()) {
        auto *label = new QLabel(shortcut.label, this);
        // QKeySequence turns the key code into its name, for example Qt::Key_S into "S".
        const QString keyName = QKeySequence(shortcut.key).toString();
        auto *keys = new QLabel(QStringLiteral("Alt + %1").arg(keyName), this);
        keys->setProperty("role", QStringLiteral("kbd"));
        keys->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(keys, row, 1, Qt::AlignRight);
        ++row;
    }
    // Only the label column stretches, which pushes the key captions to the right edge.
    grid->setColumnStretch(0, 1);
    column->addLayout(grid);

    auto *rule = new QFrame(this);
    rule->setProperty("role", QStringLiteral("hairline"));
    rule->setFixedHeight(1);
    column->addWidget(rule);
    auto *footer = new QLabel(tr("Press Alt + / to toggle · Esc to close"), this);
    footer->setProperty("role", QStringLiteral("muted"));
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);
}

void ShortcutPanel::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    popUp(Edge::Centre);
    // Focus is set after popUp, so the panel holds focus once it has been shown.
    setFocus(Qt::ShortcutFocusReason);
}

} // namespace tamarel::app
