#include "app/Routes.h"

#include "app/PlaceholderScreen.h"

namespace tamarel::app {

QWidget *createScreen(ClientContext &, const QString &location)
{
    return new PlaceholderScreen(location);
}

} // namespace tamarel::app
