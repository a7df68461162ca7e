// The channel block's operations of the server settings page: edits, kind,
// deletion, order, categories, overwrites, privacy, lock, the special
// channels and follows. Each asks, sends, and shows what the service said;
// after every await nothing touches a page that has been closed.

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "features/admin/guild_settings/domain/rules/channel_admin_rules.h"
#include "features/admin/guild_settings/presentation/controllers/every_member_reader.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_channel_dialogs.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "features/admin/roles/presentation/controllers/roles_controller.h"
#include "features/admin/roles/roles_providers.h"
#include "features/community/channels/channels_providers.h"
#include "features/community/channels/presentation/controllers/channels_controller.h"
#include "features/community/guilds/guilds_providers.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/dialogs/text_prompt.h"

#include <QPointer>

namespace tavrune {

namespace {

using Page = QPointer<ServerSettingsPage>;
using Channels = std::shared_ptr<ChannelsController>;

bool succeeded(int status) { return status >= 200 && status < 300; }

// Whatever the answer: the dialog closes and shows the list anew next time.
QCoro::Task<> unfollowOne(Channels channels, QString source, QString target) {
  QCoro::Task<bool> request = channels->unfollow(source, target);
  co_await request;
}

}  // namespace

void ServerSettingsPage::replaceChannel(const GuildChannel& changed) {
  channels_ = replacedChannel(channels_, changed);
  fillChannelRows();
}

void ServerSettingsPage::showChannelWrite(bool accepted, const GuildChannel& changed, const QString& doneKey) {
  if (!accepted) {
    snack(QStringLiteral("error_short"));
    return;
  }
  replaceChannel(changed);
  if (!doneKey.isEmpty()) snack(doneKey);
}

void ServerSettingsPage::createCategory() {
  auto run = [](Page page, Channels channels, QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = promptText(page, t(QStringLiteral("create_category")),
                                                            t(QStringLiteral("category")), QString(), QStringLiteral("create"));
    const std::optional<QString> name = co_await asking;
    if (!page || !name || name->isEmpty()) co_return;
    QCoro::Task<bool> request = channels->create(guildId, QStringLiteral("category"), *name);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    page->refreshChannels();
  };
  run(Page(this), container_.read(channelsControllerProvider), guild_.id());
}

void ServerSettingsPage::moveChannel(int index, int step) {
  // One reorder at a time: a second one would post an order the first
  // may already have made stale.
  if (reorderInFlight_) return;
  const std::optional<QStringList> order = movedChannelOrder(channels_, index, step);
  if (!order) return;
  channels_.move(index, index + step);
  fillChannelRows();
  reorderInFlight_ = true;
  auto run = [](Page page, Channels channels, QStringList ids) -> QCoro::Task<> {
    QCoro::Task<bool> request = channels->reorder(ids);
    const bool ok = co_await request;
    if (!page) co_return;
    page->reorderInFlight_ = false;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      page->refreshChannels();
    }
  };
  run(Page(this), container_.read(channelsControllerProvider), *order);
}

void ServerSettingsPage::editChannel(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, std::shared_ptr<HttpClient> http, GuildChannel channel) -> QCoro::Task<> {
    QCoro::Task<std::optional<ChannelEditForm>> asking = askChannelEdit(page, channel);
    const std::optional<ChannelEditForm> form = co_await asking;
    if (!page || !form) co_return;
    const auto planned = planChannelEdit(channel, *form);
    // Checked before anything is sent, so a bad slow mode saves nothing.
    if (std::holds_alternative<InvalidSlowmodeText>(planned)) {
      page->snack(QStringLiteral("invalid_slowmode"));
      co_return;
    }
    const ChannelEditPlan plan = std::get<ChannelEditPlan>(planned);
    if (plan.empty()) {
      page->snack(QStringLiteral("no_changes"));
      co_return;
    }
    const QString id = channel.id();
    bool ok = true;
    if (plan.name) {
      QCoro::Task<bool> request = channels->rename(id, *plan.name);
      ok = co_await request && ok;
    }
    if (plan.topic) {
      QCoro::Task<bool> request = channels->setTopic(id, *plan.topic);
      ok = co_await request && ok;
    }
    if (plan.slowmode) {
      QCoro::Task<bool> request = channels->setSlowmode(id, *plan.slowmode);
      ok = co_await request && ok;
    }
    if (plan.userLimit) {
      QCoro::Task<bool> request = channels->setUserLimit(id, *plan.userLimit);
      ok = co_await request && ok;
    }
    if (plan.hub) {
      // The hub has no controller call; its reply is read like the others'.
      try {
        QCoro::Task<HttpResponse> request = http->postJson(
            QStringLiteral("/channels/jtc/hub"), QJsonObject{{QStringLiteral("channelId"), id}, {QStringLiteral("enabled"), *plan.hub}});
        const HttpResponse reply = co_await request;
        ok = succeeded(reply.status) && ok;
      } catch (...) {
        ok = false;
      }
    }
    if (!page) co_return;
    if (ok) {
      page->replaceChannel(plan.appliedTo(channel));
      page->snack(QStringLiteral("saved"));
    } else {
      page->snack(QStringLiteral("error_short"));
      page->refreshChannels();
    }
  };
  run(Page(this), container_.read(channelsControllerProvider), container_.read(dioProvider), channel);
}

void ServerSettingsPage::setChannelKind(const GuildChannel& channel, const QString& kind) {
  auto run = [](Page page, Channels channels, GuildChannel channel, QString kind) -> QCoro::Task<> {
    GuildChannel::Changes changes;
    changes.kind = kind;
    QCoro::Task<bool> request = channels->setKind(channel.id(), kind);
    const bool ok = co_await request;
    if (page) page->showChannelWrite(ok, channel.copyWith(changes), QString());
  };
  run(Page(this), container_.read(channelsControllerProvider), channel, kind);
}

void ServerSettingsPage::deleteChannel(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, GuildChannel channel) -> QCoro::Task<> {
    QCoro::Task<bool> asking = confirmAction(
        page, t(QStringLiteral("delete")) + QStringLiteral(" \"") + channel.name() + QStringLiteral("\"?"));
    const bool confirmed = co_await asking;
    if (!page || !confirmed) co_return;
    QCoro::Task<bool> request = channels->deleteChannel(channel.id());
    const bool ok = co_await request;
    if (!page || !ok) co_return;
    page->channels_.removeIf([&](const GuildChannel& c) { return c.id() == channel.id(); });
    page->fillChannelRows();
  };
  run(Page(this), container_.read(channelsControllerProvider), channel);
}

void ServerSettingsPage::moveChannelToCategory(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, GuildChannel channel) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking =
        askChannelCategory(page, channelCategories(page->channels_), channel.parentId());
    const std::optional<QString> parent = co_await asking;
    if (!page || !parent || *parent == channel.parentId()) co_return;
    GuildChannel::Changes changes;
    changes.parentId = *parent;
    QCoro::Task<bool> request = channels->move(channel.id(), *parent);
    const bool ok = co_await request;
    if (page) page->showChannelWrite(ok, channel.copyWith(changes), QString());
  };
  run(Page(this), container_.read(channelsControllerProvider), channel);
}

void ServerSettingsPage::editChannelPermissions(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, std::shared_ptr<RolesController> roles,
                std::shared_ptr<GuildsController> guilds, QString guildId, GuildChannel channel) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<PermissionOverwrite>>> loading = channels->getOverwrites(channel.id());
    const std::optional<QList<PermissionOverwrite>> overwrites = co_await loading;
    if (!page) co_return;
    QCoro::Task<std::optional<QList<Role>>> rolesLoading = roles->getRoles(guildId);
    const std::optional<QList<Role>> roleList = co_await rolesLoading;
    if (!page) co_return;
    // An editor opened on sets that failed to load would save zeros over
    // the stored ones.
    if (!overwrites || !roleList) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    // Any member may get an overwrite, not only those the member block has
    // paged in so far; without the full list it offers those.
    QList<QJsonObject> members;
    try {
      QCoro::Task<QList<QJsonObject>> membersLoading = readEveryMember(guilds, guildId);
      members = co_await membersLoading;
    } catch (...) {
      if (page) members = page->members_;
    }
    if (!page) co_return;
    QCoro::Task<std::optional<OverwriteEdit>> asking = askOverwrite(page, channel.name(), *overwrites, *roleList, members);
    const std::optional<OverwriteEdit> edit = co_await asking;
    if (!page || !edit) co_return;
    // Read again at save: only what was changed in the editor goes over what
    // is stored now.
    QCoro::Task<std::optional<QList<PermissionOverwrite>>> reloading = channels->getOverwrites(channel.id());
    const std::optional<QList<PermissionOverwrite>> fresh = co_await reloading;
    if (!page) co_return;
    if (!fresh) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    const OverwriteBits bits =
        mergedOverwriteBits(edit->loaded, edit->edited, overwriteBitsFor(*fresh, edit->targetType, edit->targetId));
    const QString targetId = edit->targetType == QLatin1String("everyone") ? QString() : edit->targetId;
    QCoro::Task<bool> request = channels->setOverwrite(channel.id(), edit->targetType, targetId, bits.allow, bits.deny);
    const bool ok = co_await request;
    if (page && !ok) page->snack(QStringLiteral("error_short"));
  };
  run(Page(this), container_.read(channelsControllerProvider), container_.read(rolesControllerProvider),
      container_.read(guildsControllerProvider), guild_.id(), channel);
}

void ServerSettingsPage::togglePrivate(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, std::shared_ptr<RolesController> roles, QString guildId,
                GuildChannel channel) -> QCoro::Task<> {
    const bool makePrivate = !channel.isPrivate();
    QList<qint64> roleIds;
    if (makePrivate) {
      QCoro::Task<std::optional<QList<Role>>> loading = roles->getRoles(guildId);
      const std::optional<QList<Role>> roleList = co_await loading;
      if (!page) co_return;
      // Without the roles the channel would be closed to everyone by mistake.
      if (!roleList) {
        page->snack(QStringLiteral("error_short"));
        co_return;
      }
      QCoro::Task<std::optional<QList<qint64>>> asking = askPrivateRoles(page, *roleList);
      const std::optional<QList<qint64>> chosen = co_await asking;
      if (!page || !chosen) co_return;
      roleIds = *chosen;
    }
    GuildChannel::Changes changes;
    changes.isPrivate = makePrivate;
    QCoro::Task<bool> request = channels->setPrivate(channel.id(), makePrivate, roleIds);
    const bool ok = co_await request;
    if (page) {
      page->showChannelWrite(ok, channel.copyWith(changes),
                             makePrivate ? QStringLiteral("ch_private_on") : QStringLiteral("ch_private_off"));
    }
  };
  run(Page(this), container_.read(channelsControllerProvider), container_.read(rolesControllerProvider), guild_.id(),
      channel);
}

void ServerSettingsPage::toggleLock(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, GuildChannel channel) -> QCoro::Task<> {
    const bool lock = !channel.locked();
    GuildChannel::Changes changes;
    changes.locked = lock;
    QCoro::Task<bool> request = channels->setLocked(channel.id(), lock);
    const bool ok = co_await request;
    if (page) page->showChannelWrite(ok, channel.copyWith(changes), lock ? QStringLiteral("ch_locked") : QStringLiteral("ch_unlocked"));
  };
  run(Page(this), container_.read(channelsControllerProvider), channel);
}

void ServerSettingsPage::setSpecialChannels() {
  auto run = [](Page page, Channels channels) -> QCoro::Task<> {
    const Guild shown = page->guild_;
    QCoro::Task<std::optional<SpecialChannelsAnswer>> asking =
        askSpecialChannels(page, page->channels_, shown.systemChannel(), shown.afkChannel(), shown.afkTimeout());
    const std::optional<SpecialChannelsAnswer> answer = co_await asking;
    if (!page || !answer) co_return;
    QCoro::Task<bool> request =
        channels->setSpecialChannels(shown.id(), answer->systemChannel, answer->afkChannel, answer->afkTimeout);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    // Opened again, the dialog starts from what was saved.
    page->guild_ = withSpecialChannels(page->guild_, answer->systemChannel, answer->afkChannel, answer->afkTimeout);
    page->snack(QStringLiteral("saved"));
  };
  run(Page(this), container_.read(channelsControllerProvider));
}

void ServerSettingsPage::followChannel(const GuildChannel& channel) {
  QList<GuildChannel> targets;
  for (const GuildChannel& c : channels_) {
    if (c.kind() == QLatin1String("text")) targets.append(c);
  }
  if (targets.isEmpty()) {
    snack(QStringLiteral("follow_pick_target"));
    return;
  }
  auto run = [](Page page, Channels channels, QString source, QList<GuildChannel> targets) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = askFollowTarget(page, targets);
    const std::optional<QString> target = co_await asking;
    if (!page || !target) co_return;
    QCoro::Task<bool> request = channels->follow(source, *target);
    const bool ok = co_await request;
    if (page) page->snack(ok ? QStringLiteral("follow_done") : QStringLiteral("error_short"));
  };
  run(Page(this), container_.read(channelsControllerProvider), channel.id(), targets);
}

void ServerSettingsPage::manageFollowers(const GuildChannel& channel) {
  auto run = [](Page page, Channels channels, QString source) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<ChannelFollow>>> loading = channels->getFollows(source);
    const std::optional<QList<ChannelFollow>> follows = co_await loading;
    if (!page) co_return;
    std::function<QCoro::Task<>(ChannelFollow)> unlink = [channels, source](ChannelFollow f) {
      return unfollowOne(channels, source, f.channel);
    };
    QCoro::Task<> dialog = showFollowers(page, follows.value_or(QList<ChannelFollow>{}), unlink);
    co_await dialog;
  };
  run(Page(this), container_.read(channelsControllerProvider), channel.id());
}

}  // namespace tavrune
