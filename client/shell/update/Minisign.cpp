/*
 * Parses minisign public-key and signature files and checks them with libsodium. Both file kinds
 * are decoded from strict base64 and split into key id, key bytes and comments. Digest hashes a
 * package chunk by chunk with BLAKE2b-512. verifyFile checks the Ed25519 signature against that
 * digest, and verifyTrustedComment checks the global signature over the signature plus the trusted
 * comment. Both checks refuse when the key ids differ.
 */
#include "shell/update/Minisign.h"

#include <QCoreApplication>
#include <QList>

namespace tamarel::shell::minisign {

namespace {

constexpr qsizetype algorithmSize = 2;
constexpr qsizetype keyIdSize = 8;
constexpr QByteArrayView prehashedAlgorithm = "ED";
// Key files always carry "Ed"; in a signature "Ed" is the legacy, unhashed form.
constexpr QByteArrayView ed25519Algorithm = "Ed";
constexpr QByteArrayView untrustedPrefix = "untrusted comment:";
constexpr QByteArrayView trustedPrefix = "trusted comment: ";

QString tr(const char *text)
{
    return QCoreApplication::translate("Minisign", text);
}

bool ensureSodium()
{
    // The static makes sodium_init run once per process; its result is cached, so a failure is
    // reported again on every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Strict base64: anything that is not exactly valid base64 is refused.
std::optional<QByteArray> decodeBase64(QByteArrayView text)
{
    // AbortOnBase64DecodingErrors makes any stray character or bad padding yield no value, rather
    // than a partial decode.
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Lines of a small text file, without line ends; a final empty line is dropped.
QList<QByteArray> textLines(QByteArrayView text)
{
    // Splitting on '\n' and chopping a trailing '\r' accepts both line-end styles, and all
    // trailing empty lines are removed. For example, "a\r\nb\n" gives the two lines "a" and "b".
    QList<QByteArray> lines = text.toByteArray().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

std::optional<PublicKey> parsePublicKey(QByteArrayView settingBase64, QString *error)
{
    // The setting is the whole key file in base64, so it is decoded twice: first to get the file
    // text, then its second line to get the key body.
    const auto file = decodeBase64(settingBase64.trimmed());
    if (!file) {
        *error = tr("The update key is not valid base64.");
        return std::nullopt;
    }
    const QList<QByteArray> lines = textLines(*file);
    if (lines.size() != 2 || !lines[0].startsWith(untrustedPrefix)) {
        *error = tr("The update key is not a minisign public key file.");
        return std::nullopt;
    }
    const auto body = decodeBase64(lines[1].trimmed());
    // The body must be 2 algorithm bytes, 8 key id bytes and the 32-byte Ed25519 public key, 42
    // bytes in all; any other size is refused.
    if (!body || body->size() != algorithmSize + keyIdSize + crypto_sign_PUBLICKEYBYTES) {
        *error = tr("The update key has the wrong length.");
        return std::nullopt;
    }
    if (body->first(algorithmSize) != ed25519Algorithm) {
        *error = tr("The update key is not an Ed25519 key.");
        return std::nullopt;
    }
    // The key id is bytes 2 to 9 and the key is the remainder.
    return PublicKey{body->sliced(algorithmSize, keyIdSize), body->sliced(algorithmSize + keyIdSize)};
}

std::optional<Signature> parseSignature(QByteArrayView fileText, QString *error)
{
    const QList<QByteArray> lines = textLines(fileText);
    // A signature file has four lines: untrusted comment, signature body, trusted comment and
    // global signature. The trusted prefix includes its trailing space.
    if (lines.size() != 4 || !lines[0].startsWith(untrustedPrefix) || !lines[2].startsWith(trustedPrefix)) {
        *error = tr("The update signature is not a minisign signature file.");
        return std::nullopt;
    }
    const auto body = decodeBase64(lines[1].trimmed());
    // Expects 2 + 8 + 64 = 74 bytes.
    if (!body || body->size() != algorithmSize + keyIdSize + crypto_sign_BYTES) {
        *error = tr("The update signature has the wrong length.");
        return std::nullopt;
    }
    const QByteArray algorithm = body->first(algorithmSize);
    // This test comes before the general algorithm test, so the legacy form gets its own message.
    if (algorithm == ed25519Algorithm) {
        *error = tr("The update signature uses the legacy minisign form, which is not accepted.");
        return std::nullopt;
    }
    if (algorithm != prehashedAlgorithm) {
        *error = tr("The update signature uses an unknown algorithm.");
        return std::nullopt;
    }
    const auto global = decodeBase64(lines[3].trimmed());
    if (!global || global->size() != crypto_sign_BYTES) {
        *error = tr("The trusted comment signature has the wrong length.");
        return std::nullopt;
    }
    // The trusted comment keeps everything after the prefix, including any further spaces.
    return Signature{body->sliced(algorithmSize, keyIdSize), body->sliced(algorithmSize + keyIdSize),
                     lines[2].sliced(trustedPrefix.size()), *global};
}

Digest::Digest()
{
    ensureSodium();
    // No key and the maximum output length of 64 bytes make this BLAKE2b-512, the digest the
    // prehashed signature covers.
    crypto_generichash_init(&m_state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void Digest::addData(QByteArrayView chunk)
{
    crypto_generichash_update(&m_state, reinterpret_cast<const unsigned char *>(chunk.data()),
                              static_cast<unsigned long long>(chunk.size()));
}

// result finalizes the hash state, so it belongs after the last chunk.
QByteArray Digest::result()
{
    QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&m_state, reinterpret_cast<unsigned char *>(digest.data()), digest.size());
    return digest;
}

QString verifyTrustedComment(const PublicKey &key, const Signature &signature)
{
    if (!ensureSodium())
        return tr("The signature check could not start.");
    if (key.keyId != signature.keyId)
        return tr("The update was signed with a different key.");
    // The global signature covers the signature bytes followed by the trusted comment, so a
    // comment cannot be moved onto a different signature.
    const QByteArray message = signature.signature + signature.trustedComment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.globalSignature.constData()),
                                    reinterpret_cast<const unsigned char *>(message.constData()),
                                    static_cast<unsigned long long>(message.size()),
                                    reinterpret_cast<const unsigned char *>(key.key.constData())) != 0)
        return tr("The update signature does not verify with the update key.");
    return {};
}

QString verifyFile(const PublicKey &key, const Signature &signature, const QByteArray &fileDigest)
{
    if (!ensureSodium())
        return tr("The signature check could not start.");
    if (key.keyId != signature.keyId)
        return tr("The update was signed with a different key.");
    // The signature is checked over the 64-byte digest, not the file, which lets the package
    // stream through Digest without being held in memory.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.signature.constData()),
                                    reinterpret_cast<const unsigned char *>(fileDigest.constData()),
                                    static_cast<unsigned long long>(fileDigest.size()),
                                    reinterpret_cast<const unsigned char *>(key.key.constData())) != 0)
        return tr("The update package does not match its signature.");
    return {};
}

} // namespace tamarel::shell::minisign
