#pragma once

#include "core/controls/SearchSelect.h"

namespace tamarel::core {

// The country chooser of phone fields. Closed, it shows the chosen country's
// flag or "🌐". Open, a search box and the matching rows (flag, name, "+"
// calling code), below the field when there is room, else above it.
class CountrySelect : public SearchSelect {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;

    explicit CountrySelect(QWidget *parent = nullptr);

    // Entries without a value are left out.
    void setOptions(const QList<SelectOption> &options);

    QSize sizeHint() const override;

protected:
    void describeRow(QListWidgetItem *row, const SelectOption &option) const override;
    QSize panelSize() const override;
    void showChosen(const SelectOption *chosen) override;
};

} // namespace tamarel::core
