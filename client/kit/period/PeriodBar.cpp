/*
 * Builds either a from–to pair of date pickers or a single "As of" picker, each followed by an
 * Apply button. Picking a date in any picker emits datesChanged with both current values at once,
 * while Apply emits applied on its own. In the As of kind m_start stays null, so start(), setDates
 * and the width loop all check it first.
 */
#include "kit/period/PeriodBar.h"

#include "core/controls/AppDatePicker.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tamarel::kit {

PeriodBar::PeriodBar(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_end(new core::AppDatePicker(this))
    , m_apply(makeButton(QStringLiteral(" Apply"), {}, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Only the Period kind creates m_start. In the As of kind the caption is the end picker's
    // buddy instead.
    if (kind == Kind::Period) {
        m_start = new core::AppDatePicker(this);
        m_start->setAccessibleName(QStringLiteral("From"));
        m_end->setAccessibleName(QStringLiteral("To"));
        row->addWidget(m_start);
        row->addWidget(makeLabel(QStringLiteral("to"), QStringLiteral("muted"), this));
        connect(m_start, &core::AppDatePicker::changed, this, [this] { Q_EMIT datesChanged(start(), end()); });
    } else {
        auto *caption = makeLabel(QStringLiteral("As of"), QStringLiteral("muted"), this);
        caption->setBuddy(m_end);
        m_end->setAccessibleName(QStringLiteral("As of"));
        row->addWidget(caption);
    }
    m_apply->setAccessibleName(QStringLiteral("Apply"));
    row->addWidget(m_end);
    row->addWidget(m_apply);
    row->addStretch();
    // In the As of kind this list holds a null m_start, which the check skips.
    for (core::AppDatePicker *picker : {m_start, m_end}) {
        if (picker)
            picker->setMinimumWidth(150);
    }
    // Both kinds connect the end picker here; the Period kind has already connected its start
    // picker above.
    connect(m_end, &core::AppDatePicker::changed, this, [this] { Q_EMIT datesChanged(start(), end()); });
    connect(m_apply, &QPushButton::clicked, this, &PeriodBar::applied);
}

void PeriodBar::setDates(const QString &startDate, const QString &endDate)
{
    if (m_start)
        m_start->setValue(startDate);
    // The end picker exists in both kinds, so it is set without a check.
    m_end->setValue(endDate);
}

QString PeriodBar::start() const
{
    // Empty for As of, matching the empty start that datesChanged reports.
    return m_start ? m_start->value() : QString();
}

QString PeriodBar::end() const
{
    return m_end->value();
}

} // namespace tamarel::kit
