#pragma once

#include <QString>

class QWidget;

namespace tamarel::app {

struct ClientContext;

// The route table: the screen for an in-app location.
QWidget *createScreen(ClientContext &context, const QString &location);

} // namespace tamarel::app
