// The owner's channel administration reached from the frame itself: adding a
// channel from the channel pane and the status line of the voice channel the
// user is in.

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/community/channels/channels_providers.h"
#include "features/community/channels/presentation/controllers/channels_controller.h"
#include "features/social/notifications/presentation/notification_menu/notification_menu.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/channel_admin_dialogs.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "shared/widgets/snack_bar.h"

#include <QPointer>

namespace tavrune {

namespace {

// Runs as a coroutine that createChannel() starts and does not await. The guild is taken by value
// so it lives in the coroutine frame across suspensions, and the QPointer turns null if the page
// is destroyed meanwhile, which is why it is tested again after each co_await.
QCoro::Task<> runCreateChannelFlow(QPointer<HomePage> page, Guild guild) {
  QCoro::Task<std::optional<CreateChannelForm>> dialog = askCreateChannel(page, guild);
  const std::optional<CreateChannelForm> form = co_await dialog;
  // A dialog that yields no form ends the flow before any request is built.
  if (!page || !form) co_return;
  const CreateChannelOutcome outcome = createChannelRequest(guild.id(), *form);
  if (std::holds_alternative<InvalidSlowmode>(outcome)) {
    showSnack(page, L10n::t(QStringLiteral("invalid_slowmode")));
    co_return;
  }
  // An outcome that is neither a bad slowmode nor a request ends the flow without a message.
  const auto* request = std::get_if<CreateChannelRequest>(&outcome);
  if (!request) co_return;
  auto channels = appContainer().read(channelsControllerProvider);
  // The request pointer refers into outcome, a local of this coroutine, so it stays valid while
  // the call is suspended.
  QCoro::Task<bool> create = channels->create(request->guildId, request->kind, request->name, request->parentId,
                                              request->slowmode, request->topic);
  const bool created = co_await create;
  if (!page) co_return;
  // Every false result shows the owner-only message, and the shell reloads either way, unlike the
  // status flow, which reloads only after a save.
  if (!created) showSnack(page, L10n::t(QStringLiteral("only_owner_channel")));
  page->shell().load();
}

QCoro::Task<> runChannelStatusFlow(QPointer<HomePage> page, GuildChannel channel) {
  QCoro::Task<std::optional<QString>> dialog = askChannelStatus(page, channel.status());
  const std::optional<QString> status = co_await dialog;
  // Tests whether a status was returned, not whether it has text: an empty string still goes on to
  // setStatus.
  if (!page || !status) co_return;
  auto channels = appContainer().read(channelsControllerProvider);
  QCoro::Task<bool> request = channels->setStatus(channel.id(), *status);
  const bool saved = co_await request;
  if (!page) co_return;
  if (!saved) {
    showSnack(page, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  page->shell().load();
}

}  // namespace

void HomePage::createChannel() {
  const std::optional<Guild> guild = shell_->currentGuild();
  if (!guild || !mayAddChannel(shell_->username(), *guild)) return;
  runCreateChannelFlow(QPointer<HomePage>(this), *guild);
}

// The flow copies the channel into its own frame, so the caller's reference need only last for
// this call.
void HomePage::setChannelStatus(const GuildChannel& channel) {
  runChannelStatusFlow(QPointer<HomePage>(this), channel);
}

void HomePage::openChannelMenu(const GuildChannel& channel) {
  const std::optional<Guild> guild = shell_->currentGuild();
  QPointer<HomePage> self(this);
  // Stays empty unless the test below passes, and is handed to the menu either way.
  std::optional<NotificationMenuAction> statusEntry;
  // Only the room the user is in right now: the status is what its members see.
  if (channel.isVoice() && !channel.id().isEmpty() && shell_->voiceChannelId() == channel.id()) {
    statusEntry = NotificationMenuAction{L10n::t(QStringLiteral("channel_status")), [self, channel] {
                                           if (self) self->setChannelStatus(channel);
                                         }};
  }
  // Without a current guild the menu still opens, with an empty guild id.
  showNotificationMenu(this, [self] {
    if (self) self->shell_->notifyViews();
  }, channel.id(), QStringLiteral("channel"), QStringLiteral("#") + channel.name(), guild ? guild->id() : QString(),
                       statusEntry);
}

}  // namespace tavrune
