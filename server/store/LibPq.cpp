/*
 * Loads PostgreSQL's client library at run time and fills LibPq with its functions, once per
 * process. libpq() runs load on first use and caches the result, so a failed load is not retried
 * and every later call throws the same StoreError.
 */
#include "server/store/LibPq.h"

#include "server/store/Session.h"

#include <QLibrary>

#include <string>
#include <type_traits>

namespace tamarel::server::store {
namespace {

struct Loaded {
    LibPq calls;
    std::string error;
};

Loaded load()
{
    Loaded loaded;
    // Asks for major version 5 of the pq library.
    QLibrary library(QStringLiteral("pq"), 5);
    if (!library.load()) {
        loaded.error = "The PostgreSQL client library could not be loaded: " + library.errorString().toStdString();
        return loaded;
    }
    LibPq &pq = loaded.calls;
    auto resolve = [&](auto &call, const char *name) {
        // Casts the resolved address to the member's own function-pointer type.
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
        // Keeps only the first missing symbol's message but still resolves the rest.
        if (call == nullptr && loaded.error.empty())
            loaded.error = std::string("The PostgreSQL client library lacks ") + name;
    };
    resolve(pq.clear, "PQclear");
    resolve(pq.cmdTuples, "PQcmdTuples");
    resolve(pq.connectdb, "PQconnectdb");
    resolve(pq.connectdbParams, "PQconnectdbParams");
    resolve(pq.consumeInput, "PQconsumeInput");
    resolve(pq.errorMessage, "PQerrorMessage");
    resolve(pq.exec, "PQexec");
    resolve(pq.execParams, "PQexecParams");
    resolve(pq.execPrepared, "PQexecPrepared");
    resolve(pq.finish, "PQfinish");
    resolve(pq.freemem, "PQfreemem");
    resolve(pq.getisnull, "PQgetisnull");
    resolve(pq.getlength, "PQgetlength");
    resolve(pq.getvalue, "PQgetvalue");
    resolve(pq.nfields, "PQnfields");
    resolve(pq.notifies, "PQnotifies");
    resolve(pq.ntuples, "PQntuples");
    resolve(pq.prepare, "PQprepare");
    resolve(pq.resultErrorField, "PQresultErrorField");
    resolve(pq.resultStatus, "PQresultStatus");
    resolve(pq.setNoticeProcessor, "PQsetNoticeProcessor");
    resolve(pq.socket, "PQsocket");
    resolve(pq.status, "PQstatus");
    resolve(pq.transactionStatus, "PQtransactionStatus");
    // QLibrary's destructor does not unload the library, so these pointers stay valid after
    // library goes out of scope.
    return loaded;
}

} // namespace

const LibPq &libpq()
{
    // A function-local static is initialized once, even with concurrent first calls.
    static const Loaded loaded = load();
    if (!loaded.error.empty())
        throw StoreError(loaded.error);
    return loaded.calls;
}

} // namespace tamarel::server::store
