#include "features/home/shell/presentation/controllers/home_shell_controller.h"

#include "features/home/shell/domain/onboarding.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/guild_stickers.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/time/clock.h"
#include "features/account/auth/auth_providers.h"
#include "features/account/auth/presentation/controllers/auth_controller.h"
#include "features/social/dm/dm_providers.h"
#include "features/social/dm/presentation/controllers/dm_inbox_controller.h"
#include "features/social/dm/presentation/controllers/group_dm_inbox.h"
#include "features/admin/guild_assets/guild_assets_providers.h"
#include "features/admin/guild_assets/presentation/controllers/guild_assets_controller.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/social/notifications/notifications_providers.h"
#include "features/social/notifications/presentation/controllers/notifications_controller.h"
#include "features/social/presence/presence_providers.h"
#include "features/social/presence/presentation/controllers/presence_controller.h"
#include "features/home/shell/shell_providers.h"

#include <QJsonArray>
#include <QSet>
#include <QTimer>

namespace tavrune {

namespace {

std::optional<QString> textOrNone(const QJsonValue& v) {
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

std::optional<QString> nonEmptySessionText(const QJsonValue& v) {
  const QString s = json::text(v);
  if (s.isEmpty()) return std::nullopt;
  return s;
}

// The legacy per-kind mute lists the settings loader turned into levels.
QString legacyMuteKey(const QString& kind) {
  if (kind == QLatin1String("guild")) return QStringLiteral("mutedGuilds");
  if (kind == QLatin1String("channel")) return QStringLiteral("mutedChannels");
  return QStringLiteral("mutedDMs");
}

// Drops one migrated id from its legacy list; the key goes with its last id.
void dropLegacyMute(const QString& kind, const QString& id) {
  auto store = Prefs::store();
  if (!store) return;
  const QString key = legacyMuteKey(kind);
  QStringList entries = store->getStringList(key).value_or(QStringList{});
  const bool dm = kind == QLatin1String("dm");
  entries.removeIf([&](const QString& e) { return dm ? e.toLower() == id : e == id; });
  if (entries.isEmpty()) {
    store->remove(key);
  } else {
    store->setStringList(key, entries);
  }
}

}  // namespace

void seedIdentityFromMember(IdentityStore& identity, const QJsonObject& m, std::optional<quint64> sentAt) {
  identity.seed(json::text(m.value(QStringLiteral("username"))), textOrNone(m.value(QStringLiteral("avatar"))),
                nonEmptySessionText(m.value(QStringLiteral("color"))), json::text(m.value(QStringLiteral("nickname"))),
                // An absent status must not hide the member's "online" flag, which is read when
                // the store knows no status for them.
                nonEmptySessionText(m.value(QStringLiteral("status"))), sentAt);
}

HomeShellController::HomeShellController(QString username, QString token, Deps deps, QObject* parent)
    : QObject(parent), username_(std::move(username)), token_(std::move(token)), deps_(std::move(deps)) {}

HomeShellController::~HomeShellController() {
  QObject::disconnect(gatewaySub_);
  QObject::disconnect(gatewayStateSub_);
  QObject::disconnect(identitySub_);
}

std::shared_ptr<ShellRemoteDataSource> HomeShellController::remote() const {
  return deps_.container->read(shellRemoteDataSourceProvider);
}

void HomeShellController::update() {
  syncTaskbarBadge();
  Q_EMIT changed();
}

void HomeShellController::start() {
  if (started_) return;
  started_ = true;
  if (!deps_.container) return;
  QPointer<HomeShellController> self(this);
  // After the first frame: the referral claim, then the party.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    if (self->deps_.ports.claimReferral) self->deps_.ports.claimReferral();
    if (self->deps_.ports.refreshParty) self->deps_.ports.refreshParty();
  });
  connect(deps_.container, &ProviderContainer::invalidated, this, &HomeShellController::onProviderInvalidated);
  loadDmInbox();
  loadGroupInbox();
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
  loadMe();
  loadNotifs();
  loadNotifPrefs();
  loadUserNotes();
  loadGuildFolders();
  ping();

  pingTimer_ = Clock::instance().createTimer(this);
  pingTimer_->setSingleShot(false);
  connect(pingTimer_, &Timer::timeout, this, [this] { ping(); });
  pingTimer_->start(kPingIntervalMs);

  if (deps_.gateway) {
    gatewayStateSub_ = connect(deps_.gateway, &GatewayClient::stateChanged, this, &HomeShellController::onGatewayState);
    onGatewayState(deps_.gateway->state());
    deps_.gateway->start(token_);
  }
  if (deps_.identity) {
    deps_.identity->start();
    identitySub_ = connect(deps_.identity, &IdentityStore::changed, this, [this] { Q_EMIT changed(); });
  }
  voiceChannelId_ = deps_.ports.voiceChannelId ? deps_.ports.voiceChannelId() : QString();
  if (deps_.gateway) gatewaySub_ = connect(deps_.gateway, &GatewayClient::event, this, &HomeShellController::handleEvent);
  syncTaskbarBadge();
}

void HomeShellController::onGatewayState(GwState state) {
  if (state == GwState::Connected) wasConnected_ = true;
  if (connection_ == state) return;
  connection_ = state;
  Q_EMIT changed();
}

void HomeShellController::onVoiceChanged() {
  const QString now = deps_.ports.voiceChannelId ? deps_.ports.voiceChannelId() : QString();
  if (now == voiceChannelId_) return;
  voiceChannelId_ = now;
  Q_EMIT changed();
}

// --- Route ---

std::optional<Guild> HomeShellController::guildById(const QString& id) const {
  for (const Guild& g : guilds_) {
    if (g.id() == id) return g;
  }
  return std::nullopt;
}

std::optional<Guild> HomeShellController::currentGuild() const {
  if (!guildId_) return std::nullopt;
  return guildById(*guildId_);
}

std::optional<GuildChannel> HomeShellController::currentChannel() const {
  const std::optional<Guild> guild = currentGuild();
  if (!guild || !channelId_) return std::nullopt;
  for (const GuildChannel& c : guild->channels()) {
    if (c.id() == *channelId_) return c;
  }
  return std::nullopt;
}

void HomeShellController::setRoute(std::optional<QString> guildId, std::optional<QString> channelId) {
  guildId_ = std::move(guildId);
  channelId_ = std::move(channelId);
  // A guild the frame does not hold yet, such as one just joined from an
  // invite while the frame stood, comes with the guilds loaded again; once
  // per guild, so a route to a guild that is truly gone does not loop.
  if (guildId_ && !loading_ && !guildById(*guildId_) && reloadedFor_ != guildId_) {
    reloadedFor_ = guildId_;
    load();
  }
  applyRoute();
  update();
}

void HomeShellController::moveToChannel(std::optional<QString> channelId) {
  if (channelId_ == channelId) return;
  channelId_ = std::move(channelId);
  Q_EMIT channelMoved();
}

void HomeShellController::applyRoute() {
  if (guildId_ == loadedGuildId_) return;
  if (guildId_ && !guildById(*guildId_)) return;  // waits until a load brings it
  loadedGuildId_ = guildId_;
  if (!guildId_) return;
  members_.clear();
  const QString id = *guildId_;
  loadEmojis(id);
  loadMembers(id);
}

bool HomeShellController::stillLoadedGuild(const QString& guildId) const {
  return loadedGuildId_ && *loadedGuildId_ == guildId;
}

std::optional<QString> HomeShellController::voiceRouteFor(const QString& channelId) const {
  for (const Guild& g : guilds_) {
    for (const GuildChannel& c : g.channels()) {
      if (c.id() == channelId) return QStringLiteral("/channels/") + g.id() + QLatin1Char('/') + channelId;
    }
  }
  return std::nullopt;
}

// --- View changes ---

void HomeShellController::setRailVisible(bool visible) {
  if (railVisible_ == visible) return;
  railVisible_ = visible;
  update();
}

void HomeShellController::setMembersExpanded(bool expanded) {
  if (membersExpanded_ == expanded) return;
  membersExpanded_ = expanded;
  update();
}

void HomeShellController::retryLoad() {
  loading_ = true;
  update();
  load();
}

// --- Attention ---

int HomeShellController::attentionCount() const {
  return tavrune::attentionCount(guilds_, dmUnread_, groupUnread_, notifCount_);
}

void HomeShellController::syncTaskbarBadge() {
  const int count = attentionCount();
  if (count == lastBadge_) return;
  lastBadge_ = count;
  if (deps_.ports.setTaskbarBadge) deps_.ports.setTaskbarBadge(count);
}

void HomeShellController::maybeDesktopNotify(const GwEvent& event) {
  NotifyContext cx;
  cx.presence = AppSettings::presence;
  cx.me = username_;
  const bool active = deps_.ports.windowActive ? deps_.ports.windowActive() : true;
  if (active && deps_.ports.openChatKey) cx.openChatKey = deps_.ports.openChatKey();
  cx.channelGuild = &channelGuild_;
  cx.mentions = &mentions_;
  const std::optional<DesktopNotice> notice = desktopNoticeFor(event, cx);
  if (notice && deps_.ports.showDesktopNotice) deps_.ports.showDesktopNotice(notice->title, notice->body);
}

// --- Loads ---

QCoro::Task<> HomeShellController::load() {
  if (!deps_.container) co_return;
  QPointer<HomeShellController> self(this);
  auto controller = deps_.container->read(guildsControllerProvider);
  std::optional<Failure> failure;
  try {
    QCoro::Task<> refresh = controller->refresh();
    co_await refresh;
  } catch (const Failure& f) {
    failure = f;
  }
  if (!self) co_return;
  if (failure) {
    if (failure->statusCode == 401) {
      if (deps_.ports.signOut) deps_.ports.signOut();
      co_return;
    }
    loading_ = false;
    loadFailed_ = true;
    update();
    co_return;
  }
  const QList<Guild> list = controller->currentGuilds();
  QHash<QString, QString> index;
  for (const Guild& g : list) {
    for (const GuildChannel& c : g.channels()) index.insert(c.id(), g.id());
  }
  // A reload that brought the same guilds (a read mark, a reopened channel)
  // changes nothing shown: the frame is not built again for it.
  const bool same = list == guilds_ && !loading_ && !loadFailed_;
  const std::optional<QString> routedBefore = loadedGuildId_;
  channelGuild_ = index;
  guilds_ = list;
  loading_ = false;
  loadFailed_ = false;
  applyRoute();
  if (!same || loadedGuildId_ != routedBefore) update();

  const QString voiceChannel = deps_.ports.voiceChannelId ? deps_.ports.voiceChannelId() : QString();
  const bool special = deps_.ports.voiceInSpecialRoom && deps_.ports.voiceInSpecialRoom();
  if (!voiceChannel.isEmpty() && !special && !channelGuild_.contains(voiceChannel) && deps_.ports.leaveVoice) {
    deps_.ports.leaveVoice();
  }
  offerPingIntro();
  if (initialRouteDone_) co_return;
  initialRouteDone_ = true;
  if (!guildId_ && !guilds_.isEmpty()) {
    Q_EMIT navigateRequested(QStringLiteral("/channels/") + guilds_.first().id());
  } else if (guildId_ && !guildById(*guildId_)) {
    Q_EMIT navigateRequested(QStringLiteral("/"));
  }
}

void HomeShellController::offerPingIntro() {
  // The frame stores "seen_ping_intro" once it has shown the dialog.
  if (pingIntroOffered_ || Prefs::getBool(QStringLiteral("seen_ping_intro")).value_or(false)) return;
  // A new user's first frame holds the first-run checklist: the latency
  // dialog would stand over it, so it waits for a frame without it.
  if (onboarding::pending(!guilds_.isEmpty())) return;
  pingIntroOffered_ = true;
  Q_EMIT serverPingIntroRequested();
}

QCoro::Task<> HomeShellController::loadMe() {
  QPointer<HomeShellController> self(this);
  auto auth = deps_.container->read(authControllerProvider);
  QCoro::Task<QJsonObject> request = auth->getMe();
  const QJsonObject me = co_await request;
  if (me.isEmpty()) co_return;
  if (deps_.identity) {
    deps_.identity->update(username_, textOrNone(me.value(QStringLiteral("avatarUrl"))),
                           nonEmptySessionText(me.value(QStringLiteral("avatarColor"))));
  }
  const bool premium = json::isTrue(me.value(QStringLiteral("premium")));
  AppSettings::premium = premium;
  if (me.contains(QStringLiteral("joinSound"))) {
    AppSettings::joinSound = json::text(me.value(QStringLiteral("joinSound")));
    AppSettings::leaveSound = json::text(me.value(QStringLiteral("leaveSound")));
    Prefs::setString(QStringLiteral("joinSound"), AppSettings::joinSound);
    Prefs::setString(QStringLiteral("leaveSound"), AppSettings::leaveSound);
  }
  if (!self) co_return;
  premium_ = premium;
  const QJsonValue verified = me.value(QStringLiteral("emailVerified"));
  emailVerified_ = verified.isBool() ? verified.toBool() : true;
  update();
  if (premiumThanksPending_ && premium_) {
    premiumThanksPending_ = false;
    Q_EMIT premiumThanksShown();
  }
}

QCoro::Task<> HomeShellController::loadNotifs() {
  QPointer<HomeShellController> self(this);
  auto source = remote();
  std::optional<int> unread;
  try {
    QCoro::Task<int> request = source->unreadNotificationCount();
    unread = co_await request;
  } catch (...) {
  }
  if (!self || !unread || *unread == notifCount_) co_return;
  notifCount_ = *unread;
  update();
}

QCoro::Task<> HomeShellController::loadNotifPrefs() {
  QPointer<HomeShellController> self(this);
  auto notifications = deps_.container->read(notificationsControllerProvider);
  try {
    QCoro::Task<QJsonObject> request = notifications->getPrefs();
    const QJsonObject prefs = co_await request;
    if (!prefs.isEmpty()) AppSettings::loadNotifPrefs(prefs);
  } catch (...) {
  }
  if (!AppSettings::pendingNotifMigration.isEmpty()) {
    const QList<QStringList> pairs = AppSettings::pendingNotifMigration;
    AppSettings::pendingNotifMigration.clear();
    QList<QStringList> unsaved;
    for (const QStringList& pair : pairs) {
      if (pair.size() != 2) continue;
      bool saved = false;
      try {
        QCoro::Task<bool> save = notifications->savePref(pair[0], pair[1], QStringLiteral("nothing"));
        saved = co_await save;
      } catch (...) {
      }
      // A mute whose save failed stays in its legacy list for the next start.
      if (saved) {
        dropLegacyMute(pair[0], pair[1]);
      } else {
        unsaved.append(pair);
      }
    }
    AppSettings::pendingNotifMigration = unsaved + AppSettings::pendingNotifMigration;
  }
  if (self) update();
}

QCoro::Task<> HomeShellController::loadUserNotes() {
  auto source = remote();
  // Edits the service has not taken yet go first, so its copy cannot
  // overwrite them; a removed note goes as an empty one.
  const QStringList pending = AppSettings::pendingNotes.values();
  for (const QString& user : pending) {
    QCoro::Task<int> push = source->setNote(user, AppSettings::userNotes.value(user, QString()));
    const int status = co_await push;
    if (status == 200) AppSettings::pendingNotes.remove(user);
  }
  OrderedMap<QString> server;
  try {
    QCoro::Task<OrderedMap<QString>> request = source->getNotes();
    server = co_await request;
  } catch (...) {
    Prefs::saveSets();
    co_return;
  }
  QList<QPair<QString, QString>> kept;
  for (const QString& user : AppSettings::userNotes.keys()) {
    const QString note = AppSettings::userNotes.value(user, QString());
    if (!server.contains(user) && !note.trimmed().isEmpty() && !AppSettings::pendingNotes.contains(user)) {
      kept.append({user, note});
    }
  }
  OrderedMap<QString> merged = server;
  for (const auto& [user, note] : kept) merged.insert(user, note);
  // Still unsent (the service is away): the local edit stands until it goes.
  for (const QString& user : AppSettings::pendingNotes.values()) {
    merged.remove(user);
    if (AppSettings::userNotes.contains(user)) merged.insert(user, AppSettings::userNotes.value(user, QString()));
  }
  AppSettings::userNotes = merged;
  Prefs::saveSets();
  for (const auto& [user, note] : kept) {
    QCoro::Task<int> push = source->setNote(user, note);
    co_await push;
  }
}

QCoro::Task<> HomeShellController::loadGuildFolders() {
  QPointer<HomeShellController> self(this);
  auto source = remote();
  OrderedMap<QString> server;
  try {
    QCoro::Task<OrderedMap<QString>> request = source->getGuildFolders();
    server = co_await request;
  } catch (...) {
    co_return;
  }
  if (server.isEmpty()) {
    if (!AppSettings::serverFolder.isEmpty()) {
      QCoro::Task<> push = source->setGuildFolders(AppSettings::serverFolder);
      co_await push;
    }
    co_return;
  }
  if (!self) co_return;
  AppSettings::serverFolder = server;
  update();
  Prefs::saveSets();
}

void HomeShellController::pushGuildFolders() {
  Prefs::saveSets();
  remote()->setGuildFolders(AppSettings::serverFolder);
}

QCoro::Task<> HomeShellController::ping() {
  QPointer<HomeShellController> self(this);
  QString activity;
  if (AppSettings::shareActivity && deps_.ports.detectGame) {
    QCoro::Task<QString> detect = deps_.ports.detectGame();
    activity = co_await detect;
    if (!self) co_return;
  }
  if (deps_.identity) deps_.identity->setActivityLocal(username_, activity);
  if (!deps_.container) co_return;
  auto presence = deps_.container->read(presenceControllerProvider);
  QCoro::Task<> request = presence->ping(AppSettings::effectivePresence(), activity);
  co_await request;
}

QCoro::Task<> HomeShellController::pingStatusOnly() {
  if (!deps_.container) co_return;
  auto presence = deps_.container->read(presenceControllerProvider);
  QCoro::Task<> request = presence->ping(AppSettings::effectivePresence(), std::nullopt);
  co_await request;
}

QCoro::Task<std::optional<QString>> HomeShellController::openJtcHub(QString guildId, QString hubChannelId) {
  QPointer<HomeShellController> self(this);
  auto source = remote();
  QString spawned;
  try {
    QCoro::Task<QString> request = source->spawnJoinToCreate(hubChannelId);
    spawned = co_await request;
  } catch (...) {
    if (self) Q_EMIT self->snackRequested(L10n::t(QStringLiteral("error_short")), 4000);
    co_return std::nullopt;
  }
  if (!self || spawned.isEmpty()) co_return std::nullopt;
  QCoro::Task<> reload = self->load();
  co_await reload;
  if (!self) co_return std::nullopt;
  co_return QStringLiteral("/channels/") + guildId + QLatin1Char('/') + spawned;
}

QCoro::Task<> HomeShellController::loadMembers(QString guildId) {
  QPointer<HomeShellController> self(this);
  auto controller = deps_.container->read(guildsControllerProvider);
  // The pane lists the whole guild, so it reads every page the service
  // cuts the list into; a cursor seen twice ends a service that loops.
  QList<QJsonObject> list;
  // Per member, where the gateway's events stood when its page was asked
  // for: a presence event that came after it is newer than the page.
  QList<quint64> sentAt;
  std::optional<QString> cursor;
  QSet<QString> seenCursors;
  do {
    QJsonObject page;
    const quint64 mark = deps_.identity ? deps_.identity->eventMark() : 0;
    try {
      QCoro::Task<QJsonObject> request = controller->getMembersPage(guildId, cursor);
      page = co_await request;
    } catch (...) {
      co_return;
    }
    // A reply for a guild the user has left behind must not replace the
    // members of the one now open.
    if (!self || !self->stillLoadedGuild(guildId)) co_return;
    for (const QJsonValue& m : page.value(QStringLiteral("members")).toArray()) {
      if (!m.isObject()) continue;
      list.append(m.toObject());
      sentAt.append(mark);
    }
    const QJsonValue next = page.value(QStringLiteral("nextCursor"));
    cursor = next.isString() && !seenCursors.contains(next.toString()) ? std::optional<QString>(next.toString())
                                                                       : std::nullopt;
    if (cursor) seenCursors.insert(*cursor);
  } while (cursor);
  if (deps_.identity) {
    for (qsizetype i = 0; i < list.size(); ++i) seedIdentityFromMember(*deps_.identity, list.at(i), sentAt.at(i));
  }
  members_ = list;
  update();
}

QCoro::Task<> HomeShellController::loadEmojis(QString guildId) {
  QPointer<HomeShellController> self(this);
  auto assets = deps_.container->read(guildAssetsControllerProvider);
  QCoro::Task<std::optional<QList<Emoji>>> request = assets->getEmojis(guildId);
  const std::optional<QList<Emoji>> emojis = co_await request;
  if (!self || !self->stillLoadedGuild(guildId)) co_return;
  if (emojis) {
    OrderedMap<QString> table;
    for (const Emoji& e : *emojis) table.insert(e.name, e.url);
    AppSettings::customEmoji = table;
  }
  loadStickers(guildId);
  loadSounds(guildId);
}

QCoro::Task<> HomeShellController::loadStickers(QString guildId) {
  QPointer<HomeShellController> self(this);
  auto assets = deps_.container->read(guildAssetsControllerProvider);
  QCoro::Task<std::optional<QList<Sticker>>> request = assets->getStickers(guildId);
  const std::optional<QList<Sticker>> stickers = co_await request;
  if (!self || !self->stillLoadedGuild(guildId) || !stickers) co_return;
  QList<QJsonObject> out;
  for (const Sticker& s : *stickers) {
    out.append(QJsonObject{{QStringLiteral("id"), s.id}, {QStringLiteral("name"), s.name}, {QStringLiteral("url"), s.url}});
  }
  setGuildStickers(std::move(out));
}

QCoro::Task<> HomeShellController::loadSounds(QString guildId) {
  QPointer<HomeShellController> self(this);
  auto assets = deps_.container->read(guildAssetsControllerProvider);
  QCoro::Task<std::optional<QList<Sound>>> request = assets->getSounds(guildId);
  const std::optional<QList<Sound>> sounds = co_await request;
  if (!self || !self->stillLoadedGuild(guildId) || !sounds) co_return;
  QList<QJsonObject> out;
  for (const Sound& s : *sounds) {
    out.append(QJsonObject{{QStringLiteral("id"), s.id},
                           {QStringLiteral("name"), s.name},
                           {QStringLiteral("url"), s.url},
                           {QStringLiteral("emoji"), s.emoji}});
  }
  AppSettings::guildSounds = out;
}

QCoro::Task<> HomeShellController::loadDmInbox() {
  if (!deps_.container) co_return;
  QPointer<HomeShellController> self(this);
  auto inbox = deps_.container->read(dmInboxControllerProvider);
  QCoro::Task<Result<QList<DmConversation>>> request = inbox->reload();
  const Result<QList<DmConversation>> list = co_await request;
  if (!self || list.isLeft()) co_return;
  int sum = 0;
  for (const DmConversation& c : list.value()) {
    if (!AppSettings::isDmMuted(c.username)) sum += c.unread;
  }
  // The frame shows only the sum: a reload that leaves it (a read in a muted
  // conversation, a message already counted) builds nothing again.
  if (sum == dmUnread_) co_return;
  dmUnread_ = sum;
  update();
}

QCoro::Task<> HomeShellController::loadGroupInbox() {
  if (!deps_.container) co_return;
  if (!groupInbox_) {
    groupInbox_ = deps_.container->read(groupDmInboxProvider);
    connect(groupInbox_.get(), &GroupDmInbox::changed, this, &HomeShellController::countGroupUnread);
  }
  std::shared_ptr<GroupDmInbox> inbox = groupInbox_;
  QCoro::Task<> request = inbox->reload();
  co_await request;
}

void HomeShellController::countGroupUnread() {
  if (!groupInbox_ || !groupInbox_->groups()) return;
  int sum = 0;
  for (const GroupDm& g : *groupInbox_->groups()) {
    if (!AppSettings::isGroupMuted(g.id)) sum += g.unread;
  }
  if (sum == groupUnread_) return;
  groupUnread_ = sum;
  update();
}

void HomeShellController::onProviderInvalidated(const ProviderBase* provider) {
  // A group read: the inbox is read again and reloaded, so its badge clears.
  if (provider != &groupDmInboxProvider || !groupInbox_) return;
  disconnect(groupInbox_.get(), nullptr, this, nullptr);
  groupInbox_.reset();
  loadGroupInbox();
}

}  // namespace tavrune
