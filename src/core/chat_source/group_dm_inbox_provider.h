#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

// The group conversation list of the inbox. Its value and how it loads belong
// to the direct-message feature, which defines the provider with its builder.
// Invalidating it makes the inbox load afresh (and does nothing while nobody
// has read it).
class GroupDmInbox;
extern const Provider<GroupDmInbox> groupDmInboxProvider;

}  // namespace tavrune
