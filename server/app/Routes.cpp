/*
 * Builds the service's whole route table in one function. A fixed array covers the public, user
 * and organization-path routes. After it, business records are registered through the resource and
 * document engines, which return descriptors that later routes, search, public links and the
 * approval desk reuse. Each document type's runner of held changes goes into one shared desk,
 * which the approve and reject handlers keep.
 */
#include "server/app/Routes.h"

#include "server/app/Health.h"
#include "server/approvals/ApprovalHandlers.h"
#include "server/auth/AccountHandlers.h"
#include "server/auth/ProfileHandlers.h"
#include "server/backups/BackupHandlers.h"
#include "server/documents/DocumentKind.h"
#include "server/documents/DocumentRoutes.h"
#include "server/files/FileHandlers.h"
#include "server/finance/ExchangeRateHandlers.h"
#include "server/inventory/Adjustments.h"
#include "server/inventory/Batches.h"
#include "server/inventory/ItemGroups.h"
#include "server/inventory/ItemHandlers.h"
#include "server/inventory/PriceLists.h"
#include "server/inventory/StockSummary.h"
#include "server/inventory/Warehouses.h"
#include "server/invitations/InvitationHandlers.h"
#include "server/ledger/AccountHandlers.h"
#include "server/ledger/LedgerHandlers.h"
#include "server/ledger/StatementHandlers.h"
#include "server/net/Router.h"
#include "server/notifications/NotificationHandlers.h"
#include "server/orgs/MemberHandlers.h"
#include "server/orgs/OrgImages.h"
#include "server/orgs/OrganizationHandlers.h"
#include "server/orgs/SettingsHandlers.h"
#include "server/render/InvoiceAttachment.h"
#include "server/render/PrintHandlers.h"
#include "server/render/PublicDocuments.h"
#include "server/render/PublicLinks.h"
#include "server/resources/Numbering.h"
#include "server/resources/ResourceHandlers.h"
#include "server/sales/CustomerChecks.h"
#include "server/sales/CustomerDocuments.h"
#include "server/sales/CustomerHandlers.h"
#include "server/sales/InvoiceHandlers.h"
#include "server/search/SearchHandlers.h"

namespace tamarel::server {

using net::Access;

// CSV imports post a whole file's rows at once.
constexpr std::size_t kImportBodyLimit = 16 * 1024 * 1024;

// The handler table: method, path, handler, who may call, and the body limit
// where it differs from the default 1 MiB. Paths are matched literal segments
// first, then :params. Each resource declaration below stands for its list,
// get, create, update and delete routes. The realtime socket, GET /ws?token=,
// is served beside this table by the network server.
void addRoutes(net::Router &router)
{
    using resources::Resource;
    // Letterhead and stamp take a body limit derived from their image size; every other route in
    // this array keeps the default.
    const net::Route routes[] = {
        {"GET", "/api/health", health, Access::Public},

        // Accounts
        {"POST", "/api/auth/signup", auth::signUp, Access::Public},
        {"POST", "/api/auth/signin", auth::signIn, Access::Public},
        {"POST", "/api/auth/verify-otp", auth::verifyOtp, Access::Public},
        {"POST", "/api/auth/resend-otp", auth::resendOtp, Access::Public},
        {"POST", "/api/auth/forgot-password", auth::forgotPassword, Access::Public},
        {"POST", "/api/auth/reset-password", auth::resetPassword, Access::Public},
        {"POST", "/api/auth/signout", auth::signOut, Access::User},
        {"PUT", "/api/users/me/password", auth::changePassword, Access::User},
        {"GET", "/api/invitations/:token", invitations::readInvitation, Access::Public},
        {"POST", "/api/invitations/accept", invitations::acceptInvitation, Access::User},

        // Profile
        {"GET", "/api/users/me", auth::getProfile, Access::User},
        {"PUT", "/api/users/me", auth::updateProfile, Access::User},
        {"POST", "/api/users/me/email/confirm", auth::confirmEmail, Access::User},
        {"GET", "/api/users/me/devices", auth::listDevices, Access::User},
        {"DELETE", "/api/users/me/devices/:id", auth::forgetDevice, Access::User},

        // Notifications
        {"GET", "/api/notifications", notifications::listNotifications, Access::User},
        {"PUT", "/api/notifications/read-all", notifications::readAllNotifications, Access::User},
        {"DELETE", "/api/notifications/:id", notifications::deleteNotification, Access::User},

        // Organizations: the :id of the path names the organization.
        {"GET", "/api/organizations", orgs::listOrganizations, Access::User},
        {"POST", "/api/organizations", orgs::createOrganization, Access::User},
        {"GET", "/api/organizations/:id", orgs::getOrganization, Access::OrgInPath},
        {"PUT", "/api/organizations/:id", orgs::updateOrganization, Access::OrgInPath},
        {"DELETE", "/api/organizations/:id", orgs::deleteOrganization, Access::OrgInPath},
        {"PATCH", "/api/organizations/:id/letterhead", orgs::updateLetterhead, Access::OrgInPath,
         orgs::imageBodyLimit(orgs::kLetterheadBytes)},
        {"PATCH", "/api/organizations/:id/stamp", orgs::updateStamp, Access::OrgInPath,
         orgs::imageBodyLimit(orgs::kStampBytes)},
        {"PATCH", "/api/organizations/:id/role-permissions", orgs::updateRolePermissions, Access::OrgInPath},
        {"PATCH", "/api/organizations/:id/roles", orgs::updateRoles, Access::OrgInPath},
        {"PATCH", "/api/organizations/:id/approval-policies", approvals::updateApprovalPolicies, Access::OrgInPath},
        {"GET", "/api/organizations/:id/members", orgs::listMembers, Access::OrgInPath},
        {"PUT", "/api/organizations/:id/members/:userId/role", orgs::changeMemberRole, Access::OrgInPath},
        {"DELETE", "/api/organizations/:id/members/:userId", orgs::removeMember, Access::OrgInPath},
        {"POST", "/api/organizations/:id/invite", invitations::inviteMember, Access::OrgInPath},
        {"GET", "/api/organizations/:id/invitations", invitations::listInvitations, Access::OrgInPath},
        {"DELETE", "/api/organizations/:id/invitations/:invitationId", invitations::cancelInvitation,
         Access::OrgInPath},

        // The active organization (X-Org-ID)
        {"GET", "/api/org/settings", orgs::getSettings, Access::Org},
        {"PUT", "/api/org/settings", orgs::updateSettings, Access::Org},
        {"GET", "/api/org/numbering/preview", resources::previewNumber, Access::Org},
        {"GET", "/api/backups/", backups::listBackups, Access::Org},
        {"POST", "/api/backups/run", backups::runBackup, Access::Org},
        {"GET", "/api/backups/:slot/download", backups::downloadBackup, Access::Org},
        {"POST", "/api/backups/:slot/restore", backups::restoreBackup, Access::Org},
    };
    // Each route is handed to the router one by one; the engine calls below add further routes to
    // the same router.
    for (const auto &route : routes) {
        router.add(route);
    }

    // Changes held for approval are carried out, once approved, by the runner of
    // their document type, registered below beside the type's routes.
    const auto desk = std::make_shared<approvals::Desk>();

    // Business records
    const auto customers = resources::addResource(router, Resource{.path = "customers",
                                                                   .kind = "customer",
                                                                   .module = "customers",
                                                                   .realtimeType = "customers_updated",
                                                                   .numberKey = "customer",
                                                                   .numberField = "customerCode",
                                                                   .prepare = sales::prepareCustomer,
                                                                   .complete = sales::completeCustomer});
    // The runner is keyed by the kind the engine returned, which the desk uses to find it when a
    // held customer change is approved.
    desk->add(customers->kind, resources::heldRecords(customers));
    // Extra paths for the engine's list and create. As literal segments, they match before any :id
    // pattern under /api/customers.
    router.add({"GET", "/api/customers/getcustomers", resources::listRecords(customers), Access::Org});
    router.add({"POST", "/api/customers/addcustomers", resources::createRecord(customers), Access::Org});

    // Global search over the kinds above and the organization's members.
    router.add({"GET", "/api/search",
                search::searchRecords({{.type = "customer",
                                        .kind = customers->kind,
                                        .module = customers->module,
                                        .titleFields = {"customerDisplayName", "companyName"},
                                        .subtitleFields = {"customerCode", "customerEmail"},
                                        .matchFields = {"customerDisplayName", "companyName", "customerCode",
                                                        "customerEmail", "customerPhone", "trnNumber"}},
                                       {.type = "invoice",
                                        .kind = "invoice",
                                        .module = "invoices",
                                        .titleFields = {"invoiceNumber"},
                                        .subtitleFields = {"billTo.name", "status", "dueDate"},
                                        .matchFields = {"invoiceNumber", "reference", "billTo.name"}},
                                       {.type = "item",
                                        .kind = "item",
                                        .module = "items",
                                        .titleFields = {"name"},
                                        .subtitleFields = {"item_code"},
                                        .matchFields = {"name", "item_code"}}}),
                Access::Org});

    // Customers beyond the engine's routes
    router.add({"GET", "/api/customers/:id/credit-status", sales::customerCreditStatus, Access::Org});
    // The lambda keeps the shared customers descriptor alive and hands it to the import. The body
    // limit is raised to 16 MiB because a whole file's rows arrive at once.
    router.add({"POST", "/api/customers/import",
                [customers](net::Context &context) { return sales::importCustomers(context, *customers); }, Access::Org,
                kImportBodyLimit});

    // Items ("stocks"): stock on hand comes from stock moves
    const auto items = inventory::itemResource();
    // Items use hand-written list, create, get and update handlers, with two paths each for list
    // and create. getitem and additem are literal segments, so they are never read as an :id. Only
    // delete goes through the engine, using the descriptor from itemResource.
    router.add({"GET", "/api/stocks/getitem", inventory::listItems, Access::Org});
    router.add({"GET", "/api/stocks", inventory::listItems, Access::Org});
    router.add({"POST", "/api/stocks/additem", inventory::addItem, Access::Org});
    router.add({"POST", "/api/stocks", inventory::addItem, Access::Org});
    // Like the customer import, the whole CSV arrives in one body, so the limit is
    // kImportBodyLimit.
    router.add({"POST", "/api/stocks/import", inventory::importItems, Access::Org, kImportBodyLimit});
    router.add({"GET", "/api/stocks/:id", inventory::getItem, Access::Org});
    router.add({"PUT", "/api/stocks/:id", inventory::updateItem, Access::Org});
    router.add({"DELETE", "/api/stocks/:id", resources::deleteRecord(items), Access::Org});
    router.add({"GET", "/api/stocks/:id/availability", inventory::itemAvailability, Access::Org});
    router.add({"PATCH", "/api/stocks/:id/increase", inventory::increaseStock, Access::Org});
    router.add({"PATCH", "/api/stocks/:id/reduce", inventory::reduceStock, Access::Org});
    router.add({"POST", "/api/stocks/backfill-warehouse", inventory::seedWarehouses, Access::Org});

    // Warehouses, item groups and price lists: the engine's create, read and
    // update, with lists and deletes of their own
    const auto warehouses = inventory::warehouseResource();
    router.add({"GET", "/api/warehouses", inventory::listWarehouses, Access::Org});
    router.add({"POST", "/api/warehouses", resources::createRecord(warehouses), Access::Org});
    router.add({"GET", "/api/warehouses/:id", resources::getRecord(warehouses), Access::Org});
    router.add({"PUT", "/api/warehouses/:id", resources::updateRecord(warehouses), Access::Org});
    // Warehouses and item groups are deleted through their own handlers, not through the engine's
    // deleteRecord.
    router.add({"DELETE", "/api/warehouses/:id", inventory::deleteWarehouse, Access::Org});
    const auto itemGroups = inventory::itemGroupResource();
    router.add({"GET", "/api/item-groups", inventory::listItemGroups, Access::Org});
    router.add({"POST", "/api/item-groups", resources::createRecord(itemGroups), Access::Org});
    router.add({"GET", "/api/item-groups/:id", resources::getRecord(itemGroups), Access::Org});
    router.add({"PUT", "/api/item-groups/:id", resources::updateRecord(itemGroups), Access::Org});
    router.add({"DELETE", "/api/item-groups/:id", inventory::deleteItemGroup, Access::Org});
    const auto priceLists = inventory::priceListResource();
    router.add({"GET", "/api/price-lists", inventory::listPriceLists, Access::Org});
    router.add({"POST", "/api/price-lists", resources::createRecord(priceLists), Access::Org});
    router.add({"GET", "/api/price-lists/:id", resources::getRecord(priceLists), Access::Org});
    router.add({"PUT", "/api/price-lists/:id", resources::updateRecord(priceLists), Access::Org});
    // Price lists, unlike warehouses and item groups, are deleted through the engine.
    router.add({"DELETE", "/api/price-lists/:id", resources::deleteRecord(priceLists), Access::Org});
    router.add({"GET", "/api/price-lists/:id/prices", inventory::priceListPrices, Access::Org});
    router.add({"GET", "/api/inventory/adjustments", inventory::listAdjustments, Access::Org});
    router.add({"POST", "/api/inventory/adjustments", inventory::createAdjustment, Access::Org});
    router.add({"GET", "/api/inventory/stock-summary", inventory::getStockSummary, Access::Org});
    router.add({"GET", "/api/inventory/reorder-alerts", inventory::getReorderAlerts, Access::Org});
    router.add({"GET", "/api/inventory/batches", inventory::listBatches, Access::Org});
    // The same batch list also answers under the GRN path.
    router.add({"GET", "/api/grns/batches", inventory::listBatches, Access::Org});

    // Invoices
    router.add({"GET", "/api/invoices", sales::listInvoices, Access::Org});
    // Invoices use their own handlers for every route, unlike the engine-built documents below.
    router.add({"POST", "/api/invoices", sales::createInvoice, Access::Org});
    router.add({"GET", "/api/invoices/:id", sales::getInvoice, Access::Org});
    router.add({"PUT", "/api/invoices/:id", sales::updateInvoice, Access::Org});
    // Status changes, voiding and finalizing a proforma each have their own route instead of going
    // through the update at PUT.
    router.add({"PATCH", "/api/invoices/:id/status", sales::changeInvoiceStatus, Access::Org});
    router.add({"PATCH", "/api/invoices/:id/void", sales::voidInvoice, Access::Org});
    router.add({"POST", "/api/invoices/:id/finalize", sales::finalizeProforma, Access::Org});
    // sendInvoice and sendReminder are factories given the attachment renderer, so the mail
    // carries what render::invoiceAttachment produces.
    router.add({"POST", "/api/invoices/:id/send", sales::sendInvoice(render::invoiceAttachment), Access::Org});
    router.add(
        {"POST", "/api/invoices/:id/send-reminder", sales::sendReminder(render::invoiceAttachment), Access::Org});
    router.add({"GET", "/api/invoices/:id/history", sales::invoiceHistory, Access::Org});
    // Retries one mail of the invoice, named by :mailId.
    router.add({"POST", "/api/invoices/:id/mail/:mailId/retry", sales::retryInvoiceMail, Access::Org});
    // GET reads, POST creates and DELETE revokes the invoice's public link through sales handlers;
    // quotes and bills get theirs from the loop near the end.
    router.add({"GET", "/api/invoices/:id/public-link", sales::invoiceLink, Access::Org});
    router.add({"POST", "/api/invoices/:id/public-link", sales::shareInvoice, Access::Org});
    router.add({"DELETE", "/api/invoices/:id/public-link", sales::revokeInvoiceLink, Access::Org});
    // Keyed by the literal "invoice", the same string the search entry uses as the invoice kind.
    desk->add("invoice", sales::heldInvoices());

    // Quotes, sales orders, purchase orders and bills: documents whose figures the
    // service computes and whose status moves only along their declared transitions.
    // Their public tokens are the service's, never a saved body's.
    const auto withTokenKept = [](const documents::DocumentKind &kind) {
        // Starts from the kind's default resource and replaces only prepare, with
        // render::keepPublicTokenOut.
        auto resource = documents::resourceOf(kind);
        resource.prepare = render::keepPublicTokenOut;
        return resource;
    };
    // The descriptor the engine returns for quotes is kept for the desk and for the public-link
    // routes further down.
    const auto &quoteKind = documents::documentKind("quote");
    const auto quotes = documents::addDocumentKind(router, quoteKind, withTokenKept(quoteKind));
    desk->add(quoteKind.kind, documents::heldDocuments(quotes, quoteKind));
    // Sales and purchase orders take the default resource with no prepare override, and get no
    // public-link routes below.
    for (const auto *kind : {"sales_order", "purchase_order"}) {
        const auto &declared = documents::documentKind(kind);
        const auto added = documents::addDocumentKind(router, declared, documents::resourceOf(declared));
        desk->add(declared.kind, documents::heldDocuments(added, declared));
    }
    const auto &billKind = documents::documentKind("bill");
    const auto bills = documents::addDocumentKind(router, billKind, withTokenKept(billKind));
    desk->add(billKind.kind, documents::heldDocuments(bills, billKind));

    // Approvals
    router.add({"GET", "/api/approvals", approvals::listApprovals, Access::Org});
    // Approve and reject hold the same desk that every add above filled; the shared pointer keeps
    // it alive as long as these handlers exist.
    router.add({"POST", "/api/approvals/:id/approve", approvals::approveRequest(desk), Access::Org});
    router.add({"POST", "/api/approvals/:id/reject", approvals::rejectRequest(desk), Access::Org});

    // Exchange rates and the ledger
    router.add({"GET", "/api/exchange-rates", finance::listExchangeRates, Access::Org});
    router.add({"GET", "/api/exchange-rates/latest", finance::latestExchangeRate, Access::Org});
    router.add({"POST", "/api/exchange-rates", finance::addExchangeRate, Access::Org});
    router.add({"GET", "/api/accounts", ledger::listAccounts, Access::Org});
    router.add({"POST", "/api/accounts/seed", ledger::seedAccounts, Access::Org});
    router.add({"GET", "/api/journal-entries", ledger::listJournalEntries, Access::Org});
    // Literal segments match before :params, so /api/accounts/stats and
    // /api/accounts/trial-balance are never taken as an account id, whatever the order in which
    // routes are added.
    router.add({"GET", "/api/accounts/stats", ledger::accountStats, Access::Org});
    router.add({"POST", "/api/accounts", ledger::createAccount, Access::Org});
    // getAccount and its ledger carry the same trailing true as the statements below.
    router.add({"GET", "/api/accounts/:id", ledger::getAccount, Access::Org, net::kDefaultBodyLimit, true});
    router.add({"PUT", "/api/accounts/:id", ledger::updateAccount, Access::Org});
    router.add({"DELETE", "/api/accounts/:id", ledger::deleteAccount, Access::Org});
    router.add(
        {"GET", "/api/accounts/:id/ledger", ledger::getAccountLedger, Access::Org, net::kDefaultBodyLimit, true});
    router.add({"POST", "/api/journal-entries", ledger::postJournalEntry, Access::Org});
    // Opening balances are entered with POST and reversed with DELETE on the same literal path.
    router.add({"POST", "/api/journal-entries/opening-balances", ledger::enterOpeningBalances, Access::Org});
    router.add({"DELETE", "/api/journal-entries/opening-balances", ledger::reverseOpeningBalanceEntry, Access::Org});
    // The statements, read in the transaction that admitted the caller
    router.add(
        {"GET", "/api/accounts/trial-balance", ledger::getTrialBalance, Access::Org, net::kDefaultBodyLimit, true});
    router.add({"GET", "/api/reports/profit-loss", ledger::getProfitLoss, Access::Org, net::kDefaultBodyLimit, true});
    router.add(
        {"GET", "/api/reports/balance-sheet", ledger::getBalanceSheet, Access::Org, net::kDefaultBodyLimit, true});
    router.add({"GET", "/api/reports/cash-flow", ledger::getCashFlow, Access::Org, net::kDefaultBodyLimit, true});

    // Printed documents, and the public links customers open without signing in
    for (const auto *kind : {&render::printedInvoice(), &render::printedQuote(), &render::printedSalesOrder(),
                             &render::printedPurchaseOrder(), &render::printedBill()}) {
        // Each printed kind gets two paths under its segment: for segment s, /api/s/:id/pdf as a
        // download and /api/s/:id/preview shown inline. Only the Disposition differs.
        const auto item = "/api/" + kind->segment + "/:id";
        router.add({"GET", item + "/pdf", render::printedFile(*kind, render::Disposition::Attachment), Access::Org});
        router.add({"GET", item + "/preview", render::printedFile(*kind, render::Disposition::Inline), Access::Org});
    }
    // Only invoices, quotes and bills get public access. Each gets its record and PDF under
    // /api/<segment>/public/:token, plus a page outside /api under its file prefix.
    for (const auto *kind : {&render::invoicePublicKind(), &render::quotePublicKind(), &render::billPublicKind()}) {
        const auto api = "/api/" + kind->printed.segment + "/public/:token";
        // The public record needs only the token in the path, with no sign-in and no organization
        // header.
        router.add({"GET", api, render::publicRecord(*kind), Access::Public});
        // The PDF route names OnRenderers as where its handler runs; the designated form leaves
        // the body limit at its default.
        router.add({.method = "GET",
                    .pattern = api + "/pdf",
                    .handler = render::publicPdf(*kind),
                    .access = Access::Public,
                    .runs = net::Runs::OnRenderers});
        // The page path lies outside /api and uses the kind's filePrefix instead of its segment.
        router.add(
            {"GET", "/" + kind->printed.filePrefix + "/public/:token", render::publicPage(*kind), Access::Public});
    }
    // Quotes and bills build their link paths from the engine's resource path, and share and
    // revoke work on that descriptor; invoices have their own link routes above.
    for (const auto &[resource, kind] :
         {std::pair{quotes, &render::quotePublicKind()}, std::pair{bills, &render::billPublicKind()}}) {
        const auto link = "/api/" + resource->path + "/:id/public-link";
        router.add({"POST", link, render::sharePublicLink(resource, *kind), Access::Org});
        router.add({"DELETE", link, render::revokePublicLink(resource), Access::Org});
    }
    // Public like the pages, so it needs no sign-in.
    router.add({"GET", "/portal/portal.js", render::portalScript, Access::Public});

    // Customer documents: files kept by the service, addressed by id within the
    // organization; a caller's URL is never fetched.
    router.add({"POST", "/api/documents/upload", files::uploadDocument, Access::Org, files::kUploadBodyLimit});
    router.add({"GET", "/api/documents/proxy", files::proxyDocument, Access::Org});
    // Downloads by id within the active organization; the literal proxy path above is matched
    // before this :id.
    router.add({"GET", "/api/documents/:id", files::downloadDocument, Access::Org});
    // Like the import, the lambda captures the customers descriptor so attachCustomerDocument can
    // reach the customer records.
    router.add({"POST", "/api/customers/:id/documents",
                [customers](net::Context &context) { return sales::attachCustomerDocument(context, *customers); },
                Access::Org});
}

} // namespace tamarel::server
