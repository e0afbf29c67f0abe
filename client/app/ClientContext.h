#pragma once

namespace tamarel::shell {
struct AppConfig;
}
namespace tamarel::core {
class AuthStore;
class KeyValueStore;
class PermissionCache;
class ServiceClient;
} // namespace tamarel::core

namespace tamarel::app {

class Navigator;

// What every screen is built with: the configuration, the session, the one
// service client, the permission cache, local storage and navigation. Shared
// interface services (notify, theme, unsaved-changes guard, base currency)
// are reached through their own accessors in core.
struct ClientContext {
    const shell::AppConfig &config;
    core::KeyValueStore &persistent;
    core::AuthStore &auth;
    core::ServiceClient &service;
    core::PermissionCache &permissions;
    Navigator &navigator;
};

} // namespace tamarel::app
