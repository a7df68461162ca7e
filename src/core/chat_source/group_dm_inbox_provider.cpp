/*
 * Defines the auto-dispose provider without a builder, so building it throws
 * ProviderNotOverridden.
 */
#include "core/chat_source/group_dm_inbox_provider.h"

namespace tavrune {

const Provider<GroupDmInbox> groupDmInboxProvider("groupDmInboxProvider", nullptr,
                                                  ProviderBase::Lifetime::AutoDispose);

}  // namespace tavrune
