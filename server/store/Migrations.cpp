#include "server/store/Migrations.h"

#include "server/core/Clock.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tamarel::server::store {

namespace {

struct Migration {
    int version;
    std::vector<const char *> statements;
};

// Written once for both databases; {json} and {blob} name the column types that differ.
// Times are milliseconds since 1970; every identifier is an opaque text id.
const std::vector<Migration> &migrations()
{
    static const std::vector<Migration> list = {
        {1,
         {
             R"(CREATE TABLE users (
                  id TEXT PRIMARY KEY,
                  user_id TEXT NOT NULL,
                  user_id_key TEXT NOT NULL UNIQUE,
                  email TEXT,
                  email_key TEXT UNIQUE,
                  name TEXT NOT NULL DEFAULT '',
                  password_hash TEXT NOT NULL,
                  created_at BIGINT NOT NULL,
                  updated_at BIGINT NOT NULL))",
             R"(CREATE TABLE organizations (
                  id TEXT PRIMARY KEY,
                  name TEXT NOT NULL,
                  body {json} NOT NULL,
                  version BIGINT NOT NULL DEFAULT 1,
                  created_by TEXT NOT NULL,
                  created_at BIGINT NOT NULL,
                  updated_at BIGINT NOT NULL))",
             R"(CREATE TABLE memberships (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  user_key TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                  role TEXT NOT NULL,
                  created_at BIGINT NOT NULL,
                  PRIMARY KEY (org_id, user_key)))",
             "CREATE INDEX memberships_user ON memberships(user_key)",
             R"(CREATE TABLE devices (
                  user_key TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                  device_hash TEXT NOT NULL,
                  label TEXT NOT NULL DEFAULT '',
                  verified_at BIGINT,
                  last_seen_at BIGINT NOT NULL,
                  created_at BIGINT NOT NULL,
                  PRIMARY KEY (user_key, device_hash)))",
             R"(CREATE TABLE invitations (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  email TEXT NOT NULL,
                  role TEXT NOT NULL,
                  token_hash TEXT NOT NULL UNIQUE,
                  invited_by TEXT NOT NULL,
                  status TEXT NOT NULL,
                  expires_at BIGINT NOT NULL,
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX invitations_org ON invitations(org_id)",
             R"(CREATE TABLE one_time_codes (
                  id TEXT PRIMARY KEY,
                  user_key TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                  purpose TEXT NOT NULL,
                  code_hash TEXT NOT NULL,
                  device_hash TEXT NOT NULL DEFAULT '',
                  attempts INTEGER NOT NULL DEFAULT 0,
                  expires_at BIGINT NOT NULL,
                  used_at BIGINT,
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX one_time_codes_user ON one_time_codes(user_key, purpose)",
             R"(CREATE TABLE tokens (
                  jti TEXT PRIMARY KEY,
                  user_key TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                  expires_at BIGINT NOT NULL,
                  revoked_at BIGINT,
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX tokens_user ON tokens(user_key)",
             R"(CREATE TABLE counters (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  counter_key TEXT NOT NULL,
                  value BIGINT NOT NULL,
                  PRIMARY KEY (org_id, counter_key)))",
             R"(CREATE TABLE documents (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  kind TEXT NOT NULL,
                  number TEXT,
                  status TEXT,
                  doc_date TEXT,
                  party_id TEXT,
                  owner TEXT,
                  version BIGINT NOT NULL,
                  body {json} NOT NULL,
                  created_at BIGINT NOT NULL,
                  updated_at BIGINT NOT NULL))",
             "CREATE INDEX documents_list ON documents(org_id, kind, created_at)",
             "CREATE UNIQUE INDEX documents_number ON documents(org_id, kind, number)",
             "CREATE INDEX documents_status ON documents(org_id, kind, status)",
             "CREATE INDEX documents_party ON documents(org_id, kind, party_id)",
             "CREATE INDEX documents_date ON documents(org_id, kind, doc_date)",
             R"(CREATE TABLE notifications (
                  id TEXT PRIMARY KEY,
                  user_key TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                  org_id TEXT,
                  type TEXT NOT NULL,
                  title TEXT NOT NULL,
                  message TEXT NOT NULL,
                  metadata {json} NOT NULL,
                  is_read INTEGER NOT NULL DEFAULT 0,
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX notifications_user ON notifications(user_key, created_at)",
             R"(CREATE TABLE files (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  name TEXT NOT NULL,
                  content_type TEXT NOT NULL,
                  size BIGINT NOT NULL,
                  data {blob} NOT NULL,
                  created_by TEXT NOT NULL,
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX files_org ON files(org_id)",
         }},
        // Organization images live apart from the record, so that reading an organization
        // (on every membership check and list) never carries megabytes of data URLs.
        // An invitation keeps its token sealed, for managers to copy the link again.
        {2,
         {
             R"(CREATE TABLE organization_images (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  kind TEXT NOT NULL,
                  data_url TEXT NOT NULL,
                  updated_at BIGINT NOT NULL,
                  PRIMARY KEY (org_id, kind)))",
             "ALTER TABLE invitations ADD COLUMN token_sealed TEXT NOT NULL DEFAULT ''",
             "CREATE INDEX notifications_org ON notifications(org_id)",
         }},
        // Who brought each member in; when the account's e-mail was last proven by a
        // code sent to it (invitations are bound to that e-mail).
        {3,
         {
             "ALTER TABLE memberships ADD COLUMN invited_by TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE users ADD COLUMN email_verified_at BIGINT",
         }},
        // The books: a chart of accounts per organization, journal entries whose
        // lines hold whole fils, stock moves in thousandths of a unit, the exchange
        // rates an organization keeps, and each invoice's figures in fils.
        {20,
         {
             R"(CREATE TABLE ledger_accounts (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  code TEXT NOT NULL,
                  name TEXT NOT NULL,
                  account_type TEXT NOT NULL,
                  sub_type TEXT NOT NULL DEFAULT '',
                  description TEXT NOT NULL DEFAULT '',
                  status TEXT NOT NULL DEFAULT 'active',
                  system_key TEXT,
                  is_bank INTEGER NOT NULL DEFAULT 0,
                  normal_balance TEXT NOT NULL,
                  created_at BIGINT NOT NULL,
                  UNIQUE (org_id, code),
                  UNIQUE (org_id, system_key)))",
             R"(CREATE TABLE journal_entries (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  entry_number TEXT NOT NULL,
                  entry_date TEXT NOT NULL,
                  ref_type TEXT NOT NULL,
                  ref_id TEXT NOT NULL DEFAULT '',
                  reference TEXT NOT NULL DEFAULT '',
                  description TEXT NOT NULL DEFAULT '',
                  reverses TEXT,
                  created_by TEXT NOT NULL,
                  created_at BIGINT NOT NULL,
                  UNIQUE (org_id, entry_number)))",
             "CREATE INDEX journal_entries_ref ON journal_entries(org_id, ref_type, ref_id)",
             "CREATE INDEX journal_entries_date ON journal_entries(org_id, entry_date)",
             R"(CREATE TABLE journal_lines (
                  entry_id TEXT NOT NULL REFERENCES journal_entries(id) ON DELETE CASCADE,
                  line_no INTEGER NOT NULL,
                  org_id TEXT NOT NULL,
                  account_id TEXT NOT NULL REFERENCES ledger_accounts(id),
                  debit_fils BIGINT NOT NULL CHECK (debit_fils >= 0),
                  credit_fils BIGINT NOT NULL CHECK (credit_fils >= 0),
                  description TEXT NOT NULL DEFAULT '',
                  PRIMARY KEY (entry_id, line_no)))",
             "CREATE INDEX journal_lines_account ON journal_lines(org_id, account_id)",
             R"(CREATE TABLE stock_moves (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  item_id TEXT NOT NULL,
                  quantity_milli BIGINT NOT NULL,
                  ref_type TEXT NOT NULL,
                  ref_id TEXT NOT NULL DEFAULT '',
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX stock_moves_item ON stock_moves(org_id, item_id)",
             "CREATE INDEX stock_moves_ref ON stock_moves(org_id, ref_type, ref_id)",
             R"(CREATE TABLE exchange_rates (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  from_currency TEXT NOT NULL,
                  to_currency TEXT NOT NULL,
                  rate DOUBLE PRECISION NOT NULL,
                  as_of_date TEXT NOT NULL,
                  created_by TEXT NOT NULL,
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX exchange_rates_lookup ON exchange_rates(org_id, from_currency, as_of_date)",
             R"(CREATE TABLE invoice_amounts (
                  invoice_id TEXT PRIMARY KEY REFERENCES documents(id) ON DELETE CASCADE,
                  org_id TEXT NOT NULL,
                  customer_id TEXT NOT NULL DEFAULT '',
                  currency TEXT NOT NULL,
                  subtotal_fils BIGINT NOT NULL,
                  discount_fils BIGINT NOT NULL,
                  tax_fils BIGINT NOT NULL,
                  grand_total_fils BIGINT NOT NULL,
                  amount_paid_fils BIGINT NOT NULL,
                  balance_due_fils BIGINT NOT NULL,
                  in_receivables INTEGER NOT NULL DEFAULT 0))",
             "CREATE INDEX invoice_amounts_customer ON invoice_amounts(org_id, customer_id)",
         }},
        // Sign-in throttling windows, shared by every service process on one database.
        {4,
         {
             R"(CREATE TABLE throttle_windows (
                  key TEXT PRIMARY KEY,
                  started_at BIGINT NOT NULL,
                  hits INTEGER NOT NULL))",
             "CREATE INDEX throttle_windows_started ON throttle_windows(started_at)",
         }},
        // Uploaded files carry the category they were sent under and the kind of
        // document they are; both are labels only, never part of where a file lives.
        {21,
         {
             "ALTER TABLE files ADD COLUMN category TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE files ADD COLUMN doc_type TEXT NOT NULL DEFAULT ''",
         }},
        // Tax facts on journal lines, so that the VAT return, the audit file and every
        // report are queries over the ledger: treatment, rate, VAT 201 box, the line's
        // role (the taxable amount or the tax), emirate, the counterparty and the source
        // line. Each line also carries its party (the receivable and payable sub-ledgers)
        // and its entry's date (period reports read lines without joining entries); each
        // entry its currency and exact exchange rate.
        {22,
         {
             "ALTER TABLE journal_lines ADD COLUMN entry_date TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE journal_lines ADD COLUMN party_id TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE journal_lines ADD COLUMN tax_treatment TEXT",
             "ALTER TABLE journal_lines ADD COLUMN tax_rate TEXT",
             "ALTER TABLE journal_lines ADD COLUMN vat_box TEXT",
             "ALTER TABLE journal_lines ADD COLUMN tax_role TEXT",
             "ALTER TABLE journal_lines ADD COLUMN emirate TEXT",
             "ALTER TABLE journal_lines ADD COLUMN counterparty_trn TEXT",
             "ALTER TABLE journal_lines ADD COLUMN counterparty_country TEXT",
             "ALTER TABLE journal_lines ADD COLUMN source_line INTEGER",
             "UPDATE journal_lines SET entry_date = (SELECT e.entry_date FROM journal_entries e "
             "WHERE e.id = journal_lines.entry_id)",
             "ALTER TABLE journal_entries ADD COLUMN currency TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE journal_entries ADD COLUMN exchange_rate TEXT NOT NULL DEFAULT '1'",
             "CREATE INDEX journal_lines_period ON journal_lines(org_id, entry_date, account_id)",
             "CREATE INDEX journal_lines_party ON journal_lines(org_id, party_id)",
             "CREATE INDEX journal_lines_vat ON journal_lines(org_id, vat_box, entry_date)",
         }},
        // Exchange rates kept exactly, in hundred-millionths of the base currency.
        {23,
         {
             "ALTER TABLE exchange_rates ADD COLUMN rate_units BIGINT NOT NULL DEFAULT 0",
             "UPDATE exchange_rates SET rate_units = CAST(ROUND(rate * 100000000) AS BIGINT)",
         }},
        // Fewer trees for every posted line to update: the party and return-box indexes
        // hold only the lines that carry a party or a box; the account index is covered
        // by the account-and-date one.
        {24,
         {
             "DROP INDEX journal_lines_account",
             "DROP INDEX journal_lines_party",
             "CREATE INDEX journal_lines_party ON journal_lines(org_id, party_id) WHERE party_id <> ''",
             "DROP INDEX journal_lines_vat",
             "CREATE INDEX journal_lines_vat ON journal_lines(org_id, vat_box, entry_date) WHERE vat_box IS NOT NULL",
         }},
        // Each account's debits and credits per day, kept by every posting in its own
        // transaction: the statements sum these instead of every journal line.
        {30,
         {
             R"(CREATE TABLE ledger_day_totals (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  account_id TEXT NOT NULL REFERENCES ledger_accounts(id),
                  entry_date TEXT NOT NULL,
                  debit_fils BIGINT NOT NULL,
                  credit_fils BIGINT NOT NULL,
                  PRIMARY KEY (org_id, account_id, entry_date)))",
             "CREATE INDEX ledger_day_totals_period ON ledger_day_totals(org_id, entry_date, account_id, debit_fils, "
             "credit_fils)",
             "INSERT INTO ledger_day_totals (org_id, account_id, entry_date, debit_fils, credit_fils) "
             "SELECT org_id, account_id, entry_date, SUM(debit_fils), SUM(credit_fils) FROM journal_lines "
             "GROUP BY org_id, account_id, entry_date",
         }},
        // An account's lines by date: the cash flow finds the entries that touch cash,
        // and an account's ledger its period, without reading every line of the account.
        {31,
         {
             "CREATE INDEX journal_lines_account_date ON journal_lines(org_id, account_id, entry_date, entry_id)",
         }},
        // Outgoing mail, kept with the change that causes it and delivered from here
        // with retries; `message` is the formatted text, emptied once delivered since
        // it may hold a sign-in code. `subject_id` is the record a mail is about.
        {40,
         {
             R"(CREATE TABLE mail_outbox (
                  id TEXT PRIMARY KEY,
                  org_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
                  subject_id TEXT,
                  recipient TEXT NOT NULL,
                  message TEXT NOT NULL,
                  status TEXT NOT NULL,
                  attempts INTEGER NOT NULL DEFAULT 0,
                  next_attempt_at BIGINT NOT NULL,
                  claimed_until BIGINT NOT NULL DEFAULT 0,
                  last_error TEXT,
                  created_at BIGINT NOT NULL,
                  sent_at BIGINT))",
             "CREATE INDEX mail_outbox_due ON mail_outbox(status, next_attempt_at)",
             "CREATE INDEX mail_outbox_subject ON mail_outbox(org_id, subject_id, created_at)",
         }},
        // Stock per warehouse and at cost: every move names its warehouse, the value it
        // adds or takes at the moving average, and its batch; balances per item (quantity
        // and value, the row two changes of one item lock) and per item and warehouse are
        // kept with every move. Stock recorded before warehouses stays unassigned ('')
        // until it is seeded into the default warehouse; it had no value posted.
        {50,
         {
             "ALTER TABLE stock_moves ADD COLUMN warehouse_id TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE stock_moves ADD COLUMN value_fils BIGINT NOT NULL DEFAULT 0",
             "ALTER TABLE stock_moves ADD COLUMN unit_cost_fils BIGINT NOT NULL DEFAULT 0",
             "ALTER TABLE stock_moves ADD COLUMN batch TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE stock_moves ADD COLUMN expiry_date TEXT NOT NULL DEFAULT ''",
             "CREATE INDEX stock_moves_batch ON stock_moves(org_id, batch)",
             R"(CREATE TABLE stock_items (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  item_id TEXT NOT NULL,
                  quantity_milli BIGINT NOT NULL,
                  value_fils BIGINT NOT NULL,
                  PRIMARY KEY (org_id, item_id)))",
             R"(CREATE TABLE stock_balances (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  item_id TEXT NOT NULL,
                  warehouse_id TEXT NOT NULL,
                  quantity_milli BIGINT NOT NULL,
                  PRIMARY KEY (org_id, item_id, warehouse_id)))",
             "CREATE INDEX stock_balances_warehouse ON stock_balances(org_id, warehouse_id)",
             "INSERT INTO stock_items (org_id, item_id, quantity_milli, value_fils) "
             "SELECT org_id, item_id, SUM(quantity_milli), 0 FROM stock_moves GROUP BY org_id, item_id",
             "INSERT INTO stock_balances (org_id, item_id, warehouse_id, quantity_milli) "
             "SELECT org_id, item_id, '', SUM(quantity_milli) FROM stock_moves GROUP BY org_id, item_id",
             // What changed stock and why, as the history screens list it.
             R"(CREATE TABLE stock_adjustments (
                  id TEXT PRIMARY KEY,
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  item_id TEXT NOT NULL,
                  type TEXT NOT NULL,
                  reason TEXT NOT NULL,
                  quantity_milli BIGINT NOT NULL,
                  previous_milli BIGINT NOT NULL,
                  new_milli BIGINT NOT NULL,
                  value_fils BIGINT NOT NULL,
                  warehouse_id TEXT NOT NULL,
                  to_warehouse_id TEXT NOT NULL DEFAULT '',
                  notes TEXT NOT NULL DEFAULT '',
                  reference TEXT NOT NULL DEFAULT '',
                  party_name TEXT NOT NULL DEFAULT '',
                  adjusted_at TEXT NOT NULL,
                  created_by TEXT NOT NULL DEFAULT '',
                  created_at BIGINT NOT NULL))",
             "CREATE INDEX stock_adjustments_item ON stock_adjustments(org_id, item_id, created_at)",
             "CREATE INDEX stock_adjustments_recent ON stock_adjustments(org_id, created_at)",
         }},
        // Each organization's backups in thirty daily slots (`content` the compressed
        // snapshot), and the lease that lets one service process of many run the
        // daily backups: it holds `holder` until `lease_until`, and `last_day` is the
        // last UAE day whose run finished.
        {70,
         {
             R"(CREATE TABLE org_backups (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  slot INTEGER NOT NULL,
                  taken_at BIGINT NOT NULL,
                  size_bytes BIGINT NOT NULL DEFAULT 0,
                  collections INTEGER NOT NULL DEFAULT 0,
                  status TEXT NOT NULL,
                  error TEXT NOT NULL DEFAULT '',
                  content {blob},
                  PRIMARY KEY (org_id, slot)))",
             R"(CREATE TABLE backup_schedule (
                  name TEXT PRIMARY KEY,
                  last_day TEXT NOT NULL DEFAULT '',
                  holder TEXT NOT NULL DEFAULT '',
                  lease_until BIGINT NOT NULL DEFAULT 0))",
             "INSERT INTO backup_schedule (name) VALUES ('daily')",
         }},
        // Changes held for approval, with the change itself in the body, and each
        // approver's decision per step (one per user and step, so a quorum counts
        // distinct people).
        {60,
         {
             R"(CREATE TABLE approval_requests (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  id TEXT NOT NULL,
                  doc_type TEXT NOT NULL,
                  module TEXT NOT NULL,
                  action TEXT NOT NULL,
                  target_id TEXT NOT NULL DEFAULT '',
                  target_version BIGINT NOT NULL DEFAULT 0,
                  status TEXT NOT NULL,
                  current_step BIGINT NOT NULL DEFAULT 0,
                  requested_by_key TEXT NOT NULL,
                  requested_by TEXT NOT NULL,
                  body {json} NOT NULL,
                  version BIGINT NOT NULL,
                  created_at BIGINT NOT NULL,
                  updated_at BIGINT NOT NULL,
                  PRIMARY KEY (org_id, id)))",
             "CREATE INDEX approval_requests_status ON approval_requests(org_id, status, created_at)",
             R"(CREATE TABLE approval_decisions (
                  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
                  request_id TEXT NOT NULL,
                  step BIGINT NOT NULL,
                  user_key TEXT NOT NULL,
                  user_id TEXT NOT NULL,
                  verdict TEXT NOT NULL,
                  note TEXT NOT NULL DEFAULT '',
                  decided_at BIGINT NOT NULL,
                  PRIMARY KEY (org_id, request_id, step, user_key)))",
         }},
        // The stock summary reads every balance an organization holds: with the
        // quantity in the index the read never visits the table.
        {80,
         {
             "CREATE INDEX stock_balances_held ON stock_balances(org_id, item_id, warehouse_id, quantity_milli)",
         }},
    };
    return list;
}

std::string inDialect(std::string sql, Dialect dialect)
{
    const auto replace = [&sql](const std::string &from, const std::string &to) {
        for (auto at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size())) {
            sql.replace(at, from.size(), to);
        }
    };
    replace("{json}", dialect == Dialect::Postgres ? "JSONB" : "TEXT");
    replace("{blob}", dialect == Dialect::Postgres ? "BYTEA" : "BLOB");
    return sql;
}

} // namespace

int schemaVersion()
{
    const auto &list = migrations();
    return std::max_element(list.begin(), list.end(),
                            [](const auto &a, const auto &b) { return a.version < b.version; })
        ->version;
}

void migrate(Session &session)
{
    if (session.dialect() == Dialect::Postgres) {
        // Several service processes may start together on one database.
        session.query("SELECT pg_advisory_xact_lock(74120001)");
    }
    session.execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT)");
    // Versions are numbered with gaps and may be listed out of order; each one not yet
    // applied runs, lowest first, even when a higher one was applied before it existed.
    std::set<std::int64_t> applied;
    for (const auto &row : session.query("SELECT version FROM schema_migrations")) {
        applied.insert(row.integer(0));
    }
    auto pending = migrations();
    std::sort(pending.begin(), pending.end(), [](const auto &a, const auto &b) { return a.version < b.version; });
    for (const auto &migration : pending) {
        if (applied.contains(migration.version)) {
            continue;
        }
        for (const char *statement : migration.statements) {
            session.execute(inDialect(statement, session.dialect()));
        }
        session.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                        {std::int64_t{migration.version}, Clock{}.nowMs()});
    }
}

} // namespace tamarel::server::store
