#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamarel::core {

// Where a secret (the bearer token of a remembered session) is kept across runs.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // `done(true)` once the secret is stored; false when no secure store exists.
    virtual void write(const QString &key, const QString &secret, std::function<void(bool)> done) = 0;
    // `done(nullopt)` when nothing is stored or the store is unavailable.
    virtual void read(const QString &key, std::function<void(std::optional<QString>)> done) = 0;
    virtual void remove(const QString &key) = 0;
};

// The operating system's credential store (Secret Service, Keychain, Credential Manager).
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);

    void write(const QString &key, const QString &secret, std::function<void(bool)> done) override;
    void read(const QString &key, std::function<void(std::optional<QString>)> done) override;
    void remove(const QString &key) override;

private:
    QString m_service;
};

// Keeps secrets for this run only; stands in where no secure store exists.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(bool available = true);

    void write(const QString &key, const QString &secret, std::function<void(bool)> done) override;
    void read(const QString &key, std::function<void(std::optional<QString>)> done) override;
    void remove(const QString &key) override;

private:
    bool m_available;
    QHash<QString, QString> m_values;
};

} // namespace tamarel::core
