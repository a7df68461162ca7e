#pragma once

namespace tavrune {

// The gateway connection as views show it.
enum class GwState { Offline, Reconnecting, Connected };

}  // namespace tavrune
