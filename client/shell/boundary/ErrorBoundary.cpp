/*
 * A stack holding the current screen and, once an error occurs, a recovery panel. setContent swaps
 * the screen and shows it; catchError logs to stderr and switches to the panel. The panel's button
 * only emits recoverRequested, so the reload is left to whoever connects that signal. hasError is
 * true only while the panel is the page shown.
 */
#include "shell/boundary/ErrorBoundary.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace tamarel::shell {

ErrorBoundary::ErrorBoundary(QWidget *parent)
    : QStackedWidget(parent)
{
}

// Built on the first error only: its wrapped text costs the first screen a layout pass.
QWidget *ErrorBoundary::panel()
{
    // The panel is built once and reused for every later error.
    if (m_panel != nullptr)
        return m_panel;
    m_panel = new QWidget(this);
    auto *outer = new QVBoxLayout(m_panel);
    auto *card = new QFrame(m_panel);
    card->setProperty("role", QStringLiteral("card"));
    // The card is held to 520 px and centred between the two stretches.
    card->setMaximumWidth(520);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(12);
    auto *title = new QLabel(tr("Something went wrong"), card);
    title->setProperty("role", QStringLiteral("title"));
    auto *text = new QLabel(tr("An unexpected error occurred in this part of the app. Your data is safe — click "
                               "below to go back to the dashboard."),
                            card);
    text->setWordWrap(true);
    text->setProperty("role", QStringLiteral("muted"));
    auto *button = new QPushButton(tr("Back to Dashboard"), card);
    button->setProperty("role", QStringLiteral("primary"));
    button->setAccessibleName(button->text());
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(button, 0, Qt::AlignLeft);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    addWidget(m_panel);
    // The click is only forwarded; ErrorBoundary itself never navigates.
    connect(button, &QPushButton::clicked, this, &ErrorBoundary::recoverRequested);
    return m_panel;
}

void ErrorBoundary::setContent(QWidget *content)
{
    if (m_content) {
        removeWidget(m_content);
        // deleteLater waits for the event loop, so the old screen can be replaced even from one of
        // its own handlers.
        m_content->deleteLater();
    }
    m_content = content;
    addWidget(content);
    // The new screen becomes the current page, which hides the panel and makes hasError false
    // again.
    setCurrentWidget(content);
}

bool ErrorBoundary::hasError() const
{
    // Without a panel this is false, and the panel is not built just to answer.
    return m_panel != nullptr && currentWidget() == m_panel;
}

void ErrorBoundary::catchError(const QString &error)
{
    std::fprintf(stderr, "[ErrorBoundary] Caught error: %s\n", qPrintable(error));
    // The flush makes the line appear even if the process ends soon after.
    std::fflush(stderr);
    setCurrentWidget(panel());
}

} // namespace tamarel::shell
