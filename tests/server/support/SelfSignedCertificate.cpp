/*
 * Makes a P-256 key and a certificate for CN=localhost that is signed by that same key with
 * SHA-256 and valid from one minute before now until one hour after now. It writes both as PEM
 * files, the key without encryption. Each failure to make the key, to sign the certificate or to
 * write the files throws std::runtime_error.
 */
#include "SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tamarel::test {

void writeSelfSignedCertificate(const std::filesystem::path &certificate, const std::filesystem::path &key)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!pkey || !cert) {
        throw std::runtime_error("OpenSSL could not make a key");
    }
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starting the validity a minute early means a small clock difference on the reading side does
    // not find it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), pkey.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1,
                               0);
    // The issuer is the subject itself, which makes the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), pkey.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("OpenSSL could not sign the certificate");
    }
    // The unique_ptr closers close both files on every path, including a throw; "w" truncates any
    // earlier files.
    std::unique_ptr<FILE, decltype(&std::fclose)> keyFile(std::fopen(key.c_str(), "w"), std::fclose);
    std::unique_ptr<FILE, decltype(&std::fclose)> certFile(std::fopen(certificate.c_str(), "w"), std::fclose);
    if (!keyFile || !certFile ||
        !PEM_write_PrivateKey(keyFile.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_X509(certFile.get(), cert.get())) {
        throw std::runtime_error("cannot write the test certificate");
    }
}

} // namespace tamarel::test
