/*
 * Points the process-wide gateway client at the API base URL that ServerConfig holds at the time
 * of the call.
 */
#include "core/server/service_addresses_apply.h"

#include "core/realtime/gateway_client.h"
#include "core/server/server_config.h"

namespace tavrune {

void applyServiceAddresses() { GatewayClient::instance().setApiBaseUrl(ServerConfig::apiBase()); }

}  // namespace tavrune
