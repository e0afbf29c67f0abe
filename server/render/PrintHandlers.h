#pragma once

#include "server/net/Http.h"
#include "server/net/Router.h"
#include "server/render/PrintedKinds.h"

#include <QByteArray>

#include <string>

namespace tamarel::server::render {

enum class Disposition { Inline, Attachment };

// GET /api/<segment>/:id/pdf (attachment, to save) and /preview (inline, to show):
// the record's PDF for members who may view it.
net::Handler printedFile(const PrintedKind &kind, Disposition disposition);

// `<prefix>-<number>.pdf`, the number cut to safe characters.
std::string pdfFileName(const std::string &prefix, const QString &number);

// A PDF answer named `<prefix>-<number>.pdf`, the name cut to safe characters.
net::HttpResponse pdfResponse(QByteArray pdf, const std::string &prefix, const QString &number,
                              Disposition disposition);

} // namespace tamarel::server::render
