#pragma once

namespace tamarel::app {

struct ClientContext;

// The sign-in guard in front of every signed-in screen. True when the user is
// signed in with a token that has not expired. Otherwise the current entry is
// replaced by "/" (on the next turn of the event loop, so that the screen
// being built is not disturbed); an expired token also shows "Your session
// has expired. Please log in again." and clears the permission cache and the
// session, which makes later checks plain "signed out" ones.
bool admitSignedIn(ClientContext &context);

} // namespace tamarel::app
