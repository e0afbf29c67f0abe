#pragma once

#include "shell/assets/AssetEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tamarel::assets {

struct AssetRead {
    QByteArray data;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

// Looks interface files up by path and decompresses them. Every failure
// (unknown path, damaged entry) is returned as an error, never thrown.
class AssetTable {
public:
    explicit AssetTable(std::span<const AssetEntry> entries);

    static const AssetTable &embedded();

    AssetRead read(QStringView path) const;
    bool contains(QStringView path) const;
    QStringList paths() const;

private:
    const AssetEntry *find(QStringView path) const;

    std::span<const AssetEntry> m_entries;
};

} // namespace tamarel::assets
