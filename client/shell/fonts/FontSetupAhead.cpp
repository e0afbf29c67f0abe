/*
 * Starts fontconfig's initialisation on a thread when built with fontconfig; otherwise the object
 * does nothing.
 */
#include "shell/fonts/FontSetupAhead.h"

#ifdef TAMAREL_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tamarel::shell {

FontSetupAhead::FontSetupAhead()
{
#ifdef TAMAREL_HAS_FONTCONFIG
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontSetupAhead::~FontSetupAhead()
{
    // Joining keeps the thread from outliving the object; without fontconfig the thread was never
    // started and is not joinable.
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tamarel::shell
