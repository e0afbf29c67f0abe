#pragma once

#include <QWidget>

namespace tamarel::core {

// The closed face of a chooser: its text (or the placeholder, muted) and a
// caret. Space, Enter, Alt+Down and F4 open it, as does a click.
class FieldButton : public QWidget {
    Q_OBJECT
public:
    // Text inputs share this height, so a row of inputs and selects lines up.
    static constexpr int kHeight = 38;

    explicit FieldButton(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool showsPlaceholder() const { return m_placeholder; }
    void setText(const QString &text, bool placeholder);
    // Shows the text larger: for a single glyph such as a flag.
    void setGlyphText(bool glyph);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void openRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    bool m_placeholder = true;
    bool m_glyph = false;
};

} // namespace tamarel::core
