#pragma once

#include <QColor>
#include <QPushButton>

namespace tamarel::app {

// A push button with an interface icon drawn in the style's colour. The
// style sheet sets the colour (qproperty-iconTint), so icons follow the
// palette; a trailing icon (a chevron) and a count badge are optional.
class IconButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor iconTint READ iconTint WRITE setIconTint)
    Q_PROPERTY(QColor badgeColor READ badgeColor WRITE setBadgeColor)
public:
    IconButton(const QString &iconName, const QString &text, QWidget *parent = nullptr);

    // The visible text, shown as written ("Profit & Loss"), and the accessible name.
    void setLabel(const QString &label);

    void setIconName(const QString &name);
    const QString &iconName() const { return m_iconName; }
    void setTrailingIcon(const QString &name);
    // A short count drawn in a pill at the top right corner; empty hides it.
    void setBadge(const QString &badge);
    const QString &badge() const { return m_badge; }

    QColor iconTint() const { return m_tint; }
    void setIconTint(const QColor &color);
    QColor badgeColor() const { return m_badgeColor; }
    void setBadgeColor(const QColor &color);

    // Sets a style property and lets the style sheet look again.
    void setStyleState(const char *name, const QVariant &value);

    // A button that lays out its own labels is as wide as they want.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshIcon();

    QString m_iconName;
    QString m_trailing;
    QString m_badge;
    QColor m_tint{0x8a, 0x97, 0xb4};
    QColor m_badgeColor{0xf0, 0x56, 0x5b};
};

// Lets the style sheet look at `widget` again after one of its properties changed.
void repolish(QWidget *widget);

} // namespace tamarel::app
