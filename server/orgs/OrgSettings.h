#pragma once

#include <QJsonObject>

namespace tamarel::server::orgs {

// The organization settings document: `salutations`, `yearlySalesTarget`,
// `numberingFormats`, `quoteNumberBySalesperson`, `allowNegativeStock` (stock may
// go below zero), and its own `version`.
// Stored under `settings` in the organization record.
QJsonObject defaultSettings();

// The stored document with a default for each key it lacks.
QJsonObject settingsOf(const QJsonObject &organizationBody);

// `current` with the keys of `changes` replaced, each checked (400 naming the
// key); other keys of `changes` are not settings and are ignored. The version
// is the caller's to check and bump.
QJsonObject withChanges(QJsonObject current, const QJsonObject &changes);

} // namespace tamarel::server::orgs
