/*
 * Turns ledger data into CSV downloads: amountText and textCell produce cell text, and csvFile
 * quotes each cell, joins the rows and wraps the result in an HTTP attachment response.
 */
#include "server/ledger/CsvExport.h"

#include <cstdlib>

namespace tamarel::server::ledger {

std::string amountText(money::Fils fils)
{
    // Works on the magnitude so the sign is written once, in front. For example, -123405 fils
    // gives cents 5, and the ".0" pads it to "-1234.05".
    const auto magnitude = fils < 0 ? -fils : fils;
    const auto cents = magnitude % 100;
    return (fils < 0 ? "-" : "") + std::to_string(magnitude / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

std::string textCell(std::string text)
{
    // Tab and carriage return are guarded as well as the four formula signs; an empty cell is
    // returned unchanged.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        text.insert(text.begin(), '\'');
    }
    return text;
}

net::HttpResponse csvFile(const CsvRows &rows, const std::string &fileName)
{
    net::HttpResponse response;
    response.body = "\xEF\xBB\xBF";
    for (const auto &row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0) {
                response.body += ',';
            }
            response.body += '"';
            for (const char c : row[column]) {
                response.body += c;
                if (c == '"') {
                    response.body += '"';
                }
            }
            response.body += '"';
        }
        response.body += "\r\n";
    }
    response.contentType = "text/csv; charset=utf-8";
    response.headers = {
        {"Content-Disposition", "attachment; filename=\"" + fileName + "\""},
        {"Cache-Control", "private, no-store"},
        {"X-Content-Type-Options", "nosniff"},
    };
    return response;
}

} // namespace tamarel::server::ledger
