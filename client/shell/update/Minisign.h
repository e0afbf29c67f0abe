#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sodium.h>

namespace tamarel::shell::minisign {

// A release public key: the 8-byte key id and the 32-byte Ed25519 key.
struct PublicKey {
    QByteArray keyId;
    QByteArray key;
};

// One .minisig file. Only the prehashed form is represented: the signature
// covers the BLAKE2b-512 digest of the file, so any package size streams.
struct Signature {
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment;
    QByteArray globalSignature;
};

// The key setting: base64 of the two-line public key file.
std::optional<PublicKey> parsePublicKey(QByteArrayView settingBase64, QString *error);

// The text of a .minisig file.
std::optional<Signature> parseSignature(QByteArrayView fileText, QString *error);

// BLAKE2b-512 of a file that arrives in pieces.
class Digest {
public:
    Digest();
    void addData(QByteArrayView chunk);
    QByteArray result();

private:
    crypto_generichash_state m_state;
};

// Both checks return an empty text when the signature verifies, else why not.
// The trusted comment is authentic only after verifyTrustedComment passes;
// it needs no file, so a package can be refused before it is downloaded.
QString verifyTrustedComment(const PublicKey &key, const Signature &signature);
QString verifyFile(const PublicKey &key, const Signature &signature, const QByteArray &fileDigest);

} // namespace tamarel::shell::minisign
