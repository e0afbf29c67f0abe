/*
 * Two secret stores behind one interface. One hands each request to an asynchronous
 * credential-store job and reports through the callback when the job finishes. The other keeps
 * values in a hash and calls `done` before returning. Callers get the same completion contract
 * from both.
 */
#include "core/session/SecretStore.h"

#include <qt6keychain/keychain.h>

namespace tamarel::core {

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

void KeychainSecretStore::write(const QString &key, const QString &secret, std::function<void(bool)> done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    // Auto-delete frees the job after it finishes, so nothing here owns or deletes it.
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(secret);
    // The job itself is the connection's context, so the connection ends with it; `done` gets true
    // only when no error was reported.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job *j) { done(j->error() == QKeychain::NoError); });
    job->start();
}

void KeychainSecretStore::read(const QString &key, std::function<void(std::optional<QString>)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *j) {
        // The signal passes the base Job, but this job was created as a ReadPasswordJob, so the
        // cast holds; any error, including a missing entry, becomes nullopt.
        const auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(j);
        done(j->error() == QKeychain::NoError ? std::optional<QString>(readJob->textData()) : std::nullopt);
    });
    job->start();
}

void KeychainSecretStore::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(key);
    // No completion is reported, so a failed delete goes unnoticed by the caller.
    job->start();
}

MemorySecretStore::MemorySecretStore(bool available)
    : m_available(available)
{
}

void MemorySecretStore::write(const QString &key, const QString &secret, std::function<void(bool)> done)
{
    // When unavailable, nothing is stored and `done(false)` tells the caller, as the credential
    // store would on failure.
    if (m_available)
        m_values.insert(key, secret);
    done(m_available);
}

void MemorySecretStore::read(const QString &key, std::function<void(std::optional<QString>)> done)
{
    const auto it = m_values.constFind(key);
    // `m_available` is set only in the constructor and an unavailable store never inserts, so
    // reads there always give nullopt.
    done(it == m_values.cend() ? std::nullopt : std::optional<QString>(*it));
}

void MemorySecretStore::remove(const QString &key)
{
    m_values.remove(key);
}

} // namespace tamarel::core
