// Feeds arbitrary bytes through the CSV import reader and header mapping.
#include "core/csv/CsvImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tamarel::core::csv;
    static const QList<ImportField> fields = {
        {QStringLiteral("name"), QStringLiteral("Name"), {QStringLiteral("customer name")}, true},
        {QStringLiteral("email"), QStringLiteral("Email"), {}, false},
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const CsvMapping mapping = mapCsv(text, fields);
    if (mapping.error.isEmpty())
        mapping.toJson(fields);
    // A file is read from its bytes; it must map exactly as its decoded text.
    const CsvMapping fromBytes =
        mapCsvUtf8(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), fields);
    if (fromBytes.mapped != mapping.mapped || fromBytes.lines != mapping.lines || fromBytes.error != mapping.error)
        __builtin_trap();
    return 0;
}
