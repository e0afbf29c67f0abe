#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tamarel::identity {

class OrganizationSettingsModel;

// An image chosen for the letterhead or stamp, as the service keeps it.
struct ChosenImage {
    QString dataUrl;
    QString error; // set when the file was refused
};

// Reads a PNG or JPEG file of at most `maxBytes` as a data URL.
ChosenImage readImageFile(const QString &path, qint64 maxBytes, const QString &tooLarge);
QImage imageFromDataUrl(const QString &dataUrl);

// The settings tab: app updates, general settings, letterhead, stamp,
// salutations, the yearly sales target and the danger zone.
class SettingsTabModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLetterheadMaxBytes = 3 * 1024 * 1024;
    static constexpr qint64 kStampMaxBytes = 2 * 1024 * 1024;
    static constexpr int kDefaultTopPad = 13;
    static constexpr int kDefaultBottomPad = 8;

    explicit SettingsTabModel(OrganizationSettingsModel &settings, QObject *parent = nullptr);

    OrganizationSettingsModel &settings() { return m_settings; }

    // App Updates.
    QString desktopVersionText() const;
    void checkForUpdates();

    // General Settings.
    struct General {
        QString name, description, address, trn, baseCurrency;
    };
    const General &general() const { return m_general; }
    void setName(const QString &text) { m_general.name = text; }
    void setDescription(const QString &text) { m_general.description = text; }
    void setAddress(const QString &text) { m_general.address = text; }
    void setTrn(const QString &text) { m_general.trn = text; }
    // Capitals, at most three letters.
    void setBaseCurrency(const QString &text);
    bool savingGeneral() const { return m_savingGeneral; }
    void saveGeneral();

    // Letterhead.
    const QString &letterheadImage() const { return m_letterhead; }
    int letterheadTopPad() const { return m_topPad; }
    int letterheadBottomPad() const { return m_bottomPad; }
    void setLetterheadTopPad(int percent) { m_topPad = percent; }
    void setLetterheadBottomPad(int percent) { m_bottomPad = percent; }
    void chooseLetterhead(const QString &path);
    bool savingLetterhead() const { return m_savingLetterhead; }
    void saveLetterhead();
    void removeLetterhead();

    // Stamp.
    const QString &stampImage() const { return m_stamp; }
    void chooseStamp(const QString &path);
    bool savingStamp() const { return m_savingStamp; }
    void saveStamp();
    void removeStamp();

    // Salutations.
    const QStringList &salutations() const { return m_salutations; }
    const QString &newSalutation() const { return m_newSalutation; }
    void setNewSalutation(const QString &text) { m_newSalutation = text; }
    bool savingSalutations() const { return m_savingSalutations; }
    void addSalutation();
    void removeSalutation(const QString &salutation);

    // Yearly sales target.
    const QString &salesTarget() const { return m_salesTarget; }
    void setSalesTarget(const QString &text) { m_salesTarget = text; }
    bool savingTarget() const { return m_savingTarget; }
    void saveSalesTarget();

    // Danger zone.
    void deleteOrganization();

    static const QStringList &defaultSalutations();

Q_SIGNALS:
    void changed();

private:
    void fill();
    void patchLetterhead(const QString &image, int top, int bottom, bool removing);
    void patchStamp(const QString &image, bool removing);
    void putSalutations(const QStringList &list);
    QString orgPath() const;

    OrganizationSettingsModel &m_settings;
    General m_general;
    bool m_savingGeneral = false;
    QString m_letterhead;
    int m_topPad = kDefaultTopPad;
    int m_bottomPad = kDefaultBottomPad;
    bool m_letterheadHeld = false; // chosen, not yet saved
    bool m_savingLetterhead = false;
    QString m_stamp;
    bool m_stampHeld = false;
    bool m_savingStamp = false;
    QStringList m_salutations = defaultSalutations();
    QString m_newSalutation;
    bool m_savingSalutations = false;
    QString m_salesTarget;
    bool m_savingTarget = false;
};

} // namespace tamarel::identity
