#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace tamarel::approvals {

// How the approvals screen words a request.
QString typeLabel(const QString &docType);
// "Void", "Finalize", "Edit" for the actions that are not a create; empty for a create.
QString actionBadge(const QString &action);
// "Void", "Finalize", "Edit" or "Create".
QString actionText(const QString &action);
QString amountText(const QJsonObject &request);
QString requesterText(const QJsonObject &request);
// "Step {c} of {t}" while pending, else the request's date.
QString progressText(const QJsonObject &request);
// "green" approved, "red" rejected, "amber" otherwise.
QString statusTone(const QString &status);

// Up to 14 plain fields of a held payload, labelled from their keys ("dueDate" → "Due date").
QList<QPair<QString, QString>> plainFields(const QJsonObject &payload);
QString fieldLabel(const QString &key);
// The payload's lines as {item, qty, rate, amount}; "—" where a line says nothing.
struct ItemRow {
    QString item;
    QString qty;
    QString rate;
    QString amount;
};
QList<ItemRow> itemRows(const QJsonObject &payload);

} // namespace tamarel::approvals
