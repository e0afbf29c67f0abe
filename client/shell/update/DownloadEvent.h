#pragma once

#include <QtGlobal>
#include <optional>

namespace tamarel::shell {

// Progress of a package download, in the order Started, Progress…, Finished.
struct DownloadEvent {
    enum class Kind { Started, Progress, Finished };

    Kind kind = Kind::Started;
    std::optional<qint64> contentLength; // Started only; missing when the server sends none
    qint64 chunkLength = 0;              // Progress only
};

} // namespace tamarel::shell
