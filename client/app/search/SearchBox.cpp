/*
 * The search field and its floating list of results, driven by SearchModel. Typing feeds setText.
 * The model's changed signal calls follow, which rebuilds the row widgets only when the result set
 * differs, restyles the highlighted row and shows, hides or re-places the panel. One event filter
 * serves the line edit (focus, Escape, arrows, Enter) and each row frame (hover, click). openRow
 * takes the target from the model, empties the field without re-entering the model, and emits
 * opened.
 */
#include "app/search/SearchBox.h"

#include "app/widgets/FloatingPanel.h"
#include "app/widgets/IconButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

constexpr int kListWidth = 400;

// Fingerprint of what the rows display: the query, the loading flag and each result's fields,
// joined with the unit separator 0x1f. A change of highlight alone leaves it unchanged, so follow
// only restyles and does not rebuild.
QString resultsKey(const SearchModel &model)
{
    QStringList parts{model.query(), QString::number(model.loading())};
    for (const SearchResult &r : model.results())
        parts << r.type + r.id + r.title + r.subtitle;
    return parts.join(QChar(0x1f));
}

} // namespace

SearchBox::SearchBox(SearchModel &model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("searchField"));
    setProperty("tourKey", QStringLiteral("navbar-search"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(36);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);
    auto *glass = new IconButton(QStringLiteral("search"), QString(), this);
    glass->setProperty("role", QStringLiteral("searchGlass"));
    glass->setFocusPolicy(Qt::NoFocus);
    glass->setAccessibleName(tr("Search"));
    glass->setIconSize(QSize(16, 16));
    glass->setFixedSize(20, 20);
    glass->setCursor(Qt::IBeamCursor);
    m_field = new QLineEdit(this);
    m_field->setProperty("role", QStringLiteral("searchInput"));
    m_field->setPlaceholderText(tr("Search records…"));
    m_field->setAccessibleName(tr("Search"));
    m_field->setFrame(false);
    m_hint = new QLabel(tr("Ctrl K"), this);
    m_hint->setProperty("role", QStringLiteral("kbd"));
    m_hint->setFixedHeight(20);
    m_clear = new IconButton(QStringLiteral("close"), QString(), this);
    m_clear->setProperty("role", QStringLiteral("searchClear"));
    m_clear->setAccessibleName(QStringLiteral("×"));
    m_clear->setToolTip(tr("Clear search"));
    m_clear->setIconSize(QSize(14, 14));
    m_clear->setFixedSize(24, 24);
    m_clear->hide();
    row->addWidget(glass);
    row->addWidget(m_field, 1);
    row->addWidget(m_hint);
    row->addWidget(m_clear);
    // Clicking the magnifier focuses the field, and that FocusIn reopens the list through the
    // event filter.
    connect(glass, &QPushButton::clicked, m_field, [this] { m_field->setFocus(Qt::MouseFocusReason); });

    m_list = new FloatingPanel(this);
    m_list->setFixedWidth(kListWidth);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(6, 6, 6, 6);
    m_rows->setSpacing(2);
    m_status = new QLabel(m_list);
    m_status->setProperty("role", QStringLiteral("muted"));
    m_status->setContentsMargins(10, 10, 10, 10);
    m_status->setWordWrap(true);
    m_rows->addWidget(m_status);
    // When the panel closes itself, the model is told, so isOpen keeps matching the panel's
    // visibility.
    connect(m_list, &FloatingPanel::closed, this, [this] { m_model.close(); });

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        // The hint shows only while the field is empty and the box is at least 240 pixels wide;
        // resizeEvent applies the same rule.
        m_hint->setVisible(text.isEmpty() && width() >= 240);
        m_model.setText(text);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_field->clear();
        m_field->setFocus(Qt::OtherFocusReason);
    });
    m_field->installEventFilter(this);
    connect(&m_model, &SearchModel::changed, this, &SearchBox::follow);

    // Both Control+K and Meta+K are registered, and the window context lets them fire from any
    // widget in this window.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::META | Qt::Key_K)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            m_field->setFocus(Qt::ShortcutFocusReason);
            m_field->selectAll();
        });
    }
}

void SearchBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A narrow box keeps its room for the words rather than the key hint.
    m_hint->setVisible(m_field->text().isEmpty() && width() >= 240);
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event)
{
    // Row frames carry their index in the "row" property. Returning false leaves Qt's own hover
    // and mouse handling in place.
    if (auto *frame = qobject_cast<QFrame *>(watched); frame && m_rowFrames.contains(frame)) {
        const int row = frame->property("row").toInt();
        if (event->type() == QEvent::HoverEnter)
            m_model.setHighlighted(row);
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            openRow(row);
        return false;
    }
    if (watched != m_field)
        return false;
    // Refocusing the field brings back a list the model still holds.
    if (event->type() == QEvent::FocusIn) {
        m_model.reopen();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        leave();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // With no open list, the arrows fall through to the line edit's own handling.
        if (!m_model.isOpen() || m_model.results().isEmpty())
            return false;
        m_model.moveHighlight(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the highlighted row, or the first when none is highlighted. With no open
        // list, the key goes on to the line edit.
        if (const auto row = m_model.chosenRow()) {
            openRow(*row);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void SearchBox::follow()
{
    const QString key = resultsKey(m_model);
    if (key != m_shownKey) {
        m_shownKey = key;
        rebuildRows();
    }
    // The "active" property is rewritten and repolished only when it flips, so untouched rows are
    // not restyled on every change.
    for (int i = 0; i < m_rowFrames.size(); ++i) {
        QFrame *frame = m_rowFrames[i];
        const bool active = i == m_model.highlighted();
        if (frame->property("active").toBool() != active) {
            frame->setProperty("active", active);
            repolish(frame);
            for (QWidget *child : frame->findChildren<QWidget *>())
                repolish(child);
        }
    }
    // There are three cases. The model is open and the panel hidden: pop up. The model is closed
    // and the panel shown: hide. Still shown: resize and re-place, because the number of rows may
    // have changed.
    if (m_model.isOpen() && !m_list->isVisible())
        m_list->popUp(FloatingPanel::Edge::Left);
    else if (!m_model.isOpen() && m_list->isVisible())
        m_list->hide();
    else if (m_list->isVisible()) {
        m_list->adjustSize();
        m_list->place();
    }
}

void SearchBox::rebuildRows()
{
    // Frames are hidden at once but deleted later. This can run inside a row's own event filter
    // (click → openRow → model.open → clear → changed → follow), and deleting the frame there
    // would destroy the object whose event is being delivered.
    for (QFrame *frame : std::as_const(m_rowFrames)) {
        frame->hide();
        frame->deleteLater();
    }
    m_rowFrames.clear();
    const auto &results = m_model.results();
    if (results.isEmpty()) {
        // While a search is pending the status reads "Searching…"; once it has finished with
        // nothing, it names the query.
        m_status->setText(m_model.loading() ? tr("Searching…") : tr("No matches for “%1”.").arg(m_model.query()));
        m_status->show();
        return;
    }
    m_status->hide();
    for (int i = 0; i < results.size(); ++i) {
        const SearchResult &result = results[i];
        auto *frame = new QFrame(m_list);
        frame->setProperty("role", QStringLiteral("searchRow"));
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setAttribute(Qt::WA_Hover);
        frame->setCursor(Qt::PointingHandCursor);
        // An empty title is shown as "—" so the row still has visible text and an accessible name.
        const QString title = result.title.isEmpty() ? QStringLiteral("—") : result.title;
        frame->setAccessibleName(title);
        auto *line = new QHBoxLayout(frame);
        line->setContentsMargins(10, 7, 10, 7);
        line->setSpacing(10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *titleLabel = new QLabel(title, frame);
        titleLabel->setProperty("role", QStringLiteral("searchTitle"));
        // Plain text keeps titles and subtitles from being read as rich text.
        titleLabel->setTextFormat(Qt::PlainText);
        texts->addWidget(titleLabel);
        if (!result.subtitle.isEmpty()) {
            auto *subtitle = new QLabel(result.subtitle, frame);
            subtitle->setProperty("role", QStringLiteral("searchSubtitle"));
            subtitle->setTextFormat(Qt::PlainText);
            texts->addWidget(subtitle);
        }
        auto *kind = new QLabel(result.kindLabel(), frame);
        kind->setProperty("role", QStringLiteral("searchKind"));
        line->addLayout(texts, 1);
        line->addWidget(kind, 0, Qt::AlignVCenter);
        frame->setProperty("row", i);
        // Hovering highlights the row, a click opens it.
        frame->installEventFilter(this);
        m_rows->addWidget(frame);
        m_rowFrames << frame;
    }
}

void SearchBox::openRow(int row)
{
    // The target is read first, because open also clears the model's results.
    const auto target = m_model.open(row);
    // open has already emptied the model. Blocking textChanged keeps the clear from calling
    // setText again, so the clear button and hint are set by hand here.
    const QSignalBlocker blocker(m_field);
    m_field->clear();
    m_clear->hide();
    m_hint->setVisible(width() >= 240);
    leave();
    // A result of an unknown kind closes the search but emits nothing.
    if (target)
        Q_EMIT opened(*target);
}

void SearchBox::leave()
{
    // The model closes before focus is dropped; only FocusIn reopens, so losing focus does not
    // undo it.
    m_model.close();
    m_field->clearFocus();
}

} // namespace tamarel::app
