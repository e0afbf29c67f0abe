#pragma once

#include <QWidget>

class QPushButton;

namespace tamarel::core {
class AppDatePicker;
}

namespace tamarel::kit {

// The dates a screen covers: two date fields joined by "to", or "As of" and
// one field, then " Apply". Choosing a date reports it at once.
class PeriodBar : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Period, AsOf };

    explicit PeriodBar(Kind kind, QWidget *parent = nullptr);

    void setDates(const QString &start, const QString &end);
    QString start() const;
    QString end() const;
    core::AppDatePicker *startPicker() const { return m_start; }
    core::AppDatePicker *endPicker() const { return m_end; }
    QPushButton *applyButton() const { return m_apply; }

Q_SIGNALS:
    // A date was picked; for "As of", `start` is empty.
    void datesChanged(const QString &start, const QString &end);
    void applied();

private:
    core::AppDatePicker *m_start = nullptr;
    core::AppDatePicker *m_end;
    QPushButton *m_apply;
};

} // namespace tamarel::kit
