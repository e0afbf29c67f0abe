#pragma once

#include <QString>

namespace tamarel::core {

class KeyValueStore;

// The identifier of this device sent at sign-in: "kt_device_id", created as a
// random UUID on first use. "dev-fallback" when storage cannot keep it.
QString deviceId(KeyValueStore &persistent);

} // namespace tamarel::core
