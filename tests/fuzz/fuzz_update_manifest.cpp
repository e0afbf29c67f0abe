// libFuzzer target: whatever the update server sends, parsing the manifest and
// the signature inside it must neither crash nor read out of bounds.
#include "shell/update/Minisign.h"
#include "shell/update/UpdateManifest.h"

#include <cstddef>
#include <cstdint>

using namespace tamarel::shell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    if (const auto manifest = UpdateManifest::parse(input, &error)) {
        for (const UpdatePackage &package : manifest->platforms) {
            if (const auto signature = minisign::parseSignature(package.signature, &error))
                signedVersion(signature->trustedComment);
        }
    }
    // The same bytes as a bare signature file and as a key setting.
    if (const auto signature = minisign::parseSignature(input, &error)) {
        minisign::Digest digest;
        digest.addData(input);
        if (const auto key = minisign::parsePublicKey(input.toBase64(), &error))
            minisign::verifyFile(*key, *signature, digest.result());
    }
    minisign::parsePublicKey(input, &error);
    return 0;
}
