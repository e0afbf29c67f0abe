#pragma once

#include "LiveAccounts.h"
#include "support/LiveService.h"

// The people the signed-in frame's tests sign in as, made once per run on one
// live service and shared, since every account costs the service a password
// hash. Tests only read what the service holds for them.
struct FrameWorld {
    // Made on first use; gone when the run ends.
    static FrameWorld &get();

    FrameWorld();

    LiveService live{false};
    LiveAccounts accounts{live.url()};
    // Owner of "Desert Rose" and of "Al Noor"; each has a customer named
    // "Gulf …", and twelve invitations to "Creek Logistics" and a request for
    // approval of an invoice in "Desert Rose" wait in the bell, unread.
    QJsonObject amira;
    // In "Desert Rose" as "stockkeeper", a role that sees warehouses and no items.
    QJsonObject kareem;
    // Without any organization.
    QJsonObject newcomer;
    QString gulfStarId; // "Gulf Star Trading", the customer of "Desert Rose"
    QString approvalId; // the invoice request waiting for amira
};
