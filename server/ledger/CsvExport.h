#pragma once

#include "common/money/Fils.h"
#include "server/net/Http.h"

#include <string>
#include <vector>

namespace tamarel::server::ledger {

using CsvRows = std::vector<std::vector<std::string>>;

// An amount as exact decimal text with two decimals: "-1234.50".
std::string amountText(money::Fils fils);

// A text cell that a spreadsheet would take for a formula (=, +, -, @ first) gets
// a leading apostrophe, so a name typed by a user is never run as one.
std::string textCell(std::string text);

// A CSV file spreadsheets open as UTF-8: a byte-order mark, every cell in double
// quotes (a quote inside doubled), lines ending CR LF; sent as an attachment.
net::HttpResponse csvFile(const CsvRows &rows, const std::string &fileName);

} // namespace tamarel::server::ledger
