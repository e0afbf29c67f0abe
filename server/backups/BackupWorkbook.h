#pragma once

#include <QJsonObject>

#include <string>

namespace tamarel::server::backups {

// A backup as a spreadsheet workbook (.xlsx bytes): the organization's record,
// then one sheet per document kind (a column per field) and one per other table
// that holds rows. Texts longer than a cell takes are cut.
std::string backupWorkbook(const QJsonObject &snapshot);

} // namespace tamarel::server::backups
