/*
 * Adapts SearchSelect to choosing a country. Rows get a flag glyph and a "+code" note through
 * ChoiceDelegate's roles. The closed field shows only the chosen flag, with the country name as
 * its accessible name. The popup grows with the number of options, up to kMaxHeight.
 */
#include "core/controls/CountrySelect.h"

#include "core/controls/ChoiceDelegate.h"
#include "core/phone/PhoneNumbers.h"

#include <QListWidget>

namespace tamarel::core {

namespace {

constexpr int kPanelWidth = 320;
// The search box and the panel's margins.
constexpr int kPanelChrome = 60;

} // namespace

CountrySelect::CountrySelect(QWidget *parent)
    : SearchSelect(QStringLiteral("Search country…"), kRowHeight, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setGlyphText(true);
    list()->setAccessibleName(QStringLiteral("Countries"));
    refreshText();
}

QSize CountrySelect::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The closed field is a fixed 68 px wide, just room for a flag, and its height follows the
    // font plus 16 px.
    return {68, metrics.height() + 16};
}

void CountrySelect::setOptions(const QList<SelectOption> &options)
{
    QList<SelectOption> countries;
    for (const SelectOption &option : options) {
        // Options with an empty value are dropped before they reach SearchSelect.
        if (!option.value.isEmpty())
            countries.append(option);
    }
    SearchSelect::setOptions(countries);
}

void CountrySelect::describeRow(QListWidgetItem *row, const SelectOption &option) const
{
    const int code = callingCode(option.value);
    row->setData(ChoiceDelegate::LeadingRole, flagEmoji(option.value));
    // The note is left empty when callingCode gives 0 or less.
    row->setData(ChoiceDelegate::NoteRole, code > 0 ? QStringLiteral("+%1").arg(code) : QString());
    // Screen readers get the country name, because the leading text is only a flag glyph.
    row->setData(Qt::AccessibleTextRole, option.label);
}

QSize CountrySelect::panelSize() const
{
    // Rows plus 60 px of chrome, capped at kMaxHeight. For example, 5 options give 5 × 42 + 60 =
    // 270 px.
    return {kPanelWidth, std::min<int>(static_cast<int>(options().size()) * kRowHeight + kPanelChrome, kMaxHeight)};
}

void CountrySelect::showChosen(const SelectOption *chosen)
{
    // With no country chosen, the field shows "🌐" and is named "Country".
    setText(chosen ? flagEmoji(chosen->value) : QStringLiteral("🌐"), false);
    setAccessibleName(chosen ? chosen->label : QStringLiteral("Country"));
}

} // namespace tamarel::core
