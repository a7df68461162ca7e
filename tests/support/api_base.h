#pragma once

#include "core/server/server_config.h"

#include <QString>

namespace tavrune::testing {

// Points the client's API at `apiBase` (a stand-in service's base URL); the
// files and web addresses keep their defaults.
inline void pointApiAt(const QString& apiBase) {
  ServiceAddresses addresses = ServiceAddresses::defaults();
  addresses.apiBase = apiBase;
  ServerConfig::setAddresses(addresses);
}

}  // namespace tavrune::testing
