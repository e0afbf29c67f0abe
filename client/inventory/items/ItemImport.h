#pragma once

#include "core/csv/CsvImportModel.h"

namespace tamarel::inventory {

// "Import Items": the columns an item file may carry; a row needs a name.
core::csv::ImportTarget itemImportTarget();

} // namespace tamarel::inventory
