/*
 * Tests readTopFields, which reads named top-level fields of a JSON record into a fixed array of
 * strings and returns whether the text could be read. The first table holds records in the stored
 * form. They are checked against expected values and also against the values the database's own
 * JSON field expression returns for the same stored body. The second table covers other layouts
 * and malformed text that only the reader is given. When text cannot be read, every expected slot
 * is empty.
 */
#include "support/TestServer.h"

#include "server/core/Encoding.h"
#include "server/inventory/StockSummaryRecord.h"
#include "server/store/Database.h"
#include "server/store/Documents.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using tamarel::server::inventory::readTopFields;
using tamarel::test::Backend;

// The position of each name fixes its slot in Values: name, then cost_price, then category.
constexpr std::array<std::string_view, 3> kNames{"name", "cost_price", "category"};
using Values = std::array<std::string, 3>;

// Cases are readable unless they say otherwise; only the malformed cases set readable to false.
struct RecordCase {
    const char *what;
    std::string_view record;
    Values values;
    bool readable = true;
};

// Records as the service stores them: each of these reads the same through the
// database's own JSON field read.
const RecordCase kStored[] = {
    {"plain fields",
     R"({"_id":"a1","category":"g1","cost_price":37.15,"name":"Item 0","type":"goods"})",
     {"Item 0", "37.15", "g1"}},
    {"missing and null fields are empty", R"({"category":null,"name":"Bolt"})", {"Bolt", "", ""}},
    {"escapes are undone", R"({"name":"Pipe 3/4\" \\ \"PVC\"\n\t\/"})", {"Pipe 3/4\" \\ \"PVC\"\n\t/", "", ""}},
    {"unicode escapes and raw UTF-8",
     R"({"name":"caf\u00e9 \ud83d\ude00 ماء"})",
     {"caf\xc3\xa9 \xf0\x9f\x98\x80 \xd9\x85\xd8\xa7\xd8\xa1", "", ""}},
    {"a field inside a nested value is not the record's",
     R"({"meta":{"name":"inner","x":[1,"]}",{"name":"deep"}]},"tags":["{","name"],"name":"outer"})",
     {"outer", "", ""}},
    {"an integer and a negative number", R"({"cost_price":-12,"name":"7"})", {"7", "-12", ""}},
};

// Text a database would hand back in its own layout, or not a record at all.
const RecordCase kOther[] = {
    {"blanks between tokens",
     " {\n \"name\" : \"Tap\" ,\t\"cost_price\": 2.5 , \"other\": [ 1 , 2 ] } ",
     {"Tap", "2.5", ""}},
    {"an object value is its text", R"({"category":{"id":"g1"}})", {"", "", R"({"id":"g1"})"}},
    {"an escaped key", R"({"na\u006de":"x"})", {"x", "", ""}},
    {"a lone surrogate is replaced",
     R"({"name":"a\ud800b"})",
     {"a\xef\xbf\xbd"
      "b",
      "", ""}},
    {"an empty object", "{}", {"", "", ""}},
    {"a truncated string", R"({"cost_price":1,"name":"Bo)", {"", "", ""}, false},
    {"a truncated nested value", R"({"name":"x","meta":{"a":[1,2)", {"", "", ""}, false},
    {"an unknown escape", R"({"name":"a\qb"})", {"", "", ""}, false},
    {"a short unicode escape", R"({"name":"\u00"})", {"", "", ""}, false},
    {"no colon", R"({"name" "x"})", {"", "", ""}, false},
    {"text after the record", R"({"name":"x"} {})", {"", "", ""}, false},
    {"an array", R"(["name","x"])", {"", "", ""}, false},
    {"no text", "", {"", "", ""}, false},
};

// Every slot starts as "stale", so a slot the reader leaves untouched fails the comparison. The
// expected values show that every slot is overwritten, with "" for missing or null fields and for
// unreadable text.
void expectRead(const RecordCase &entry)
{
    Values values{"stale", "stale", "stale"};
    EXPECT_EQ(readTopFields(entry.record, kNames, values), entry.readable) << entry.what;
    EXPECT_EQ(values, entry.values) << entry.what;
}

// Both tables go through the same reader, without any database.
TEST(StockSummaryRecord, ReadsTopLevelFieldsAndNothingPastTheText)
{
    for (const auto &entry : kStored) {
        expectRead(entry);
    }
    for (const auto &entry : kOther) {
        expectRead(entry);
    }
}

class StockSummaryRecordStore : public testing::TestWithParam<Backend> {};

// For every stored record, the reader must agree with the backend's JSON field extraction over
// that record's stored body.
TEST_P(StockSummaryRecordStore, ReadsAsTheDatabaseReadsStoredRecords)
{
    namespace store = tamarel::server::store;
    if (GetParam() == Backend::Postgres && tamarel::test::postgresUrl().empty()) {
        GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
    }
    // The folder is only used by SQLite. Removing it after a PostgreSQL run removes nothing.
    const auto folder = std::filesystem::temp_directory_path() / ("tamarel-record-" + tamarel::server::randomId());
    const auto location =
        GetParam() == Backend::Sqlite ? (folder / "tamarel.db").string() : tamarel::test::postgresUrl();
    {
        const auto db = store::Database::open(location, 1);
        const auto orgId = tamarel::server::randomId();
        // The documents are filed under a new organization, which is deleted again at the end of
        // the same write.
        db->write([&](store::Session &s) {
            s.execute("INSERT INTO organizations (id, name, body, created_by, created_at, updated_at) "
                      "VALUES (?, 'Records', '{}', 'test', 0, 0)",
                      {orgId});
            for (const auto &entry : kStored) {
                store::Document document;
                document.id = tamarel::server::randomId();
                document.orgId = orgId;
                document.kind = "item";
                document.body = std::string(entry.record);
                store::insertDocument(s, document);
                // Column 0 is the raw body. Columns 1 to 3 follow kNames in order, each an
                // extraction expression whose path is bound as a parameter. That is why the
                // comparison below reads column at + 1.
                std::string sql = "SELECT body";
                std::vector<store::Value> params;
                for (const auto name : kNames) {
                    sql += ", ";
                    sql += s.jsonFieldExpression(name);
                    params.emplace_back(s.jsonFieldPath(name));
                }
                sql += " FROM documents WHERE id = ?";
                params.emplace_back(document.id);
                // The id is freshly random, so the query returns exactly the one document just
                // inserted.
                const auto row = s.query(sql, params).front();
                Values read;
                EXPECT_TRUE(readTopFields(row.text(0), kNames, read)) << entry.what;
                for (std::size_t at = 0; at < kNames.size(); ++at) {
                    // A missing or null field comes back from the database as no value and is
                    // compared as "", which matches the reader's empty slot.
                    EXPECT_EQ(read[at], row.optionalText(at + 1).value_or("")) << entry.what << ": " << kNames[at];
                }
            }
            s.execute("DELETE FROM organizations WHERE id = ?", {orgId});
        });
    }
    // Runs after the block has closed, once the database handle has been destroyed.
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Backends, StockSummaryRecordStore, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return tamarel::test::backendName(c.param); });

} // namespace
