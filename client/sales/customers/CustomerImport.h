#pragma once

#include "core/csv/CsvImportModel.h"

namespace tamarel::sales {

// "Import Customers": the columns a customer file may carry and where they go.
core::csv::ImportTarget customerImportTarget();

} // namespace tamarel::sales
