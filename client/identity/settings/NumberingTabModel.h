#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tamarel::identity {

class OrganizationSettingsModel;

// The numbering tab: each kind's format as pieces, edited here and stored in
// the settings document, with the first number the format gives today.
class NumberingTabModel : public QObject {
    Q_OBJECT
public:
    explicit NumberingTabModel(OrganizationSettingsModel &settings, QObject *parent = nullptr);

    bool isManager() const;

    const QString &kind() const { return m_kind; }
    QString kindLabel() const;
    void chooseKind(const QString &key);

    const QJsonArray &pieces() const { return m_pieces; }
    // A piece of the type with its starting fields.
    static QJsonObject startingPiece(const QString &type);
    void addPiece(const QString &type);
    void addSeparator(const QString &text);
    void setPieceType(int index, const QString &type);
    void setPieceField(int index, const QString &field, const QJsonValue &value);
    void removePiece(int index);
    // Dragging a row onto another moves it to that position.
    void movePiece(int from, int to);
    void resetToDefault();

    QString preview(const QDate &today = QDate::currentDate()) const;
    bool canSave() const;
    bool saving() const { return m_saving; }
    void save();

    bool quoteBySignatory() const { return m_bySignatory; }
    void setQuoteBySignatory(bool on);

Q_SIGNALS:
    void changed();

private:
    void fill();
    QJsonArray storedOrDefault(const QString &key) const;

    OrganizationSettingsModel &m_settings;
    QJsonObject m_formats;
    QString m_kind = QStringLiteral("customer");
    QJsonArray m_pieces;
    bool m_saving = false;
    bool m_bySignatory = false;
};

} // namespace tamarel::identity
