// A reply body of the service as the client's readers take it: the JSON
// parsed as the network layer does, then every reply model read from each
// object in it (an object, or a list of them), and a list of messages
// merged into another as a page that comes in.
#include "fuzz_target.h"

#include "core/call/direct_call.h"
#include "core/format_helpers/merge_page.h"
#include "core/network/read_list.h"
#include "core/voice_session/voice_types.h"
#include "features/account/auth/data/models/auth_user_model.h"
#include "features/account/auth/domain/entities/auth_details.h"
#include "features/admin/events/domain/entities/guild_event.h"
#include "features/admin/guild_assets/domain/entities/guild_asset.h"
#include "features/admin/moderation/domain/entities/moderation_entry.h"
#include "features/admin/roles/domain/entities/role.h"
#include "features/admin/webhooks/domain/entities/webhook.h"
#include "features/chat/assistant/domain/entities/channel_assistant.h"
#include "features/chat/chat/domain/slash/slash_command.h"
#include "features/chat/mentions/domain/entities/mention.h"
#include "features/chat/reminders/domain/entities/reminder.h"
#include "features/chat/saved/domain/entities/saved_message.h"
#include "features/chat/threads/domain/entities/thread_summary.h"
#include "features/games/duel/domain/duel_info.h"
#include "features/games/party/data/party_models.h"
#include "features/community/channels/domain/entities/channel_reads.h"
#include "features/community/guilds/data/models/ban.h"
#include "features/community/guilds/data/models/guild_invite.h"
#include "features/community/guilds/data/models/guild_model.h"
#include "features/social/dm/data/models/dm_models.h"
#include "features/social/dm/domain/entities/group_dm.h"
#include "features/identity/friends/data/models/friend_model.h"
#include "features/social/notifications/data/models/notification_model.h"
#include "features/social/profile/data/models/profile_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrune;

namespace {

// A reader throws JsonTypeError on a field of the wrong type; its caller
// shows the failure. Anything else thrown is a fault.
template <typename Read>
void readReply(Read read) {
  try {
    read();
  } catch (const JsonTypeError&) {
  }
}

void readEveryModel(const QJsonObject& o) {
  readReply([&] { AutomodRule::fromJson(o); });
  readReply([&] { AuditEntry::fromJson(o); });
  readReply([&] { Emoji::fromJson(o); });
  readReply([&] { Sticker::fromJson(o); });
  readReply([&] { Sound::fromJson(o); });
  readReply([&] { GuildEvent::fromJson(o); });
  readReply([&] { Role::fromJson(o); });
  readReply([&] { Webhook::fromJson(o); });
  readReply([&] { ProfileModel::fromJson(o); });
  readReply([&] { FriendModel::fromJson(o); });
  readReply([&] { NotificationModel::fromJson(o); });
  readReply([&] { DmConversationModel::fromJson(o); });
  readReply([&] { GroupDm::fromJson(o); });
  readReply([&] { AuthUserModel::fromJson(o); });
  readReply([&] { AuthDetails::fromJson(o); });
  readReply([&] { Reminder::fromJson(o); });
  readReply([&] { Mention::fromJson(o); });
  readReply([&] { SlashCommand::fromJson(o); });
  readReply([&] { ChannelAssistant::fromJson(o); });
  readReply([&] { ThreadSummary::fromJson(o); });
  readReply([&] { SavedMessage::fromJson(o); });
  readReply([&] { Ban::fromJson(o); });
  readReply([&] { GuildChannelModel::fromJson(o); });
  readReply([&] { GuildModel::fromJson(o); });
  readReply([&] { GuildInvite::fromJson(o); });
  readReply([&] { PermissionOverwrite::fromJson(o); });
  readReply([&] { ChannelFollow::fromJson(o); });
  readReply([&] { PartyMember::fromJson(o); });
  readReply([&] { PartyView::fromJson(o); });
  readReply([&] { DuelInfo::fromJson(o); });
  readReply([&] { DirectCall::fromJson(o); });
  readReply([&] { WatchActivity::fromJson(o); });
}

}  // namespace

TAVRUNE_FUZZ_TARGET(rest_replies) {
  const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytesOf(data, size));
  if (doc.isObject()) {
    readEveryModel(doc.object());
    return;
  }
  QList<QJsonObject> objects;
  for (const QJsonValue& v : doc.array()) {
    if (!v.isObject()) continue;
    readEveryModel(v.toObject());
    objects.append(v.toObject());
  }
  // The first half as the messages loaded, the rest as the page that came.
  const qsizetype half = objects.size() / 2;
  mergePage(objects.mid(0, half), objects.mid(half));
}
