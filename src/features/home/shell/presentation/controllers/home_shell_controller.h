#pragma once

#include "core/app_kernel/ordered_map.h"
#include "core/realtime/gw_event.h"
#include "core/realtime/gw_state.h"
#include "features/community/guilds/domain/entities/guild.h"
#include "features/home/shell/data/datasources/shell_remote_data_source.h"
#include "features/home/shell/domain/attention.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class GatewayClient;
class GroupDmInbox;
class ProviderBase;
class IdentityStore;
class ProviderContainer;
class Timer;

// Seeds the identity cache from one member map of the guild member list;
// `sentAt`, the identity's eventMark() when the read was sent (none for a
// member an event brought).
void seedIdentityFromMember(IdentityStore& identity, const QJsonObject& member,
                            std::optional<quint64> sentAt = std::nullopt);

// The state of the signed-in frame for one session (user and token): the
// guild list and its channel index, the open guild's members, the counters
// behind the rail badges and the taskbar badge, the gateway subscription,
// the presence ping and the reload debounces. The frame and its panes are
// views over it; it outlives route changes, so opening another channel keeps
// every count.
class HomeShellController : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kPingIntervalMs = 15'000;
  static constexpr qint64 kReloadDebounceMs = 300;

  struct Deps {
    ProviderContainer* container = nullptr;
    GatewayClient* gateway = nullptr;
    IdentityStore* identity = nullptr;
    ShellPorts ports;
  };

  HomeShellController(QString username, QString token, Deps deps, QObject* parent = nullptr);
  ~HomeShellController() override;

  // Start-up: listeners, loads, the ping timer, the gateway and the event
  // subscription. Called once.
  void start();

  // --- Route ---
  // The route's guild and channel; reloads the guild's members and assets
  // when the open guild changes.
  void setRoute(std::optional<QString> guildId, std::optional<QString> channelId);
  // Another channel of the guild already routed to: only what shows the open
  // channel follows (channelMoved), the rest of the frame stays as it is.
  void moveToChannel(std::optional<QString> channelId);
  const std::optional<QString>& routeGuildId() const { return guildId_; }
  const std::optional<QString>& routeChannelId() const { return channelId_; }
  std::optional<Guild> currentGuild() const;
  std::optional<GuildChannel> currentChannel() const;
  std::optional<Guild> guildById(const QString& id) const;

  // --- Fields the views read ---
  const QString& username() const { return username_; }
  const QString& token() const { return token_; }
  const QList<Guild>& guilds() const { return guilds_; }
  const QHash<QString, QString>& channelGuild() const { return channelGuild_; }
  const QList<QJsonObject>& members() const { return members_; }
  bool loading() const { return loading_; }
  bool loadFailed() const { return loadFailed_; }
  bool railVisible() const { return railVisible_; }
  bool membersExpanded() const { return membersExpanded_; }
  bool premium() const { return premium_; }
  bool emailVerified() const { return emailVerified_; }
  int notifCount() const { return notifCount_; }
  int dmUnread() const { return dmUnread_; }
  int groupUnread() const { return groupUnread_; }
  const std::optional<QString>& loadedGuildId() const { return loadedGuildId_; }
  QString voiceChannelId() const { return voiceChannelId_; }
  GwState connectionState() const { return connection_; }
  // Connected at least once since the frame opened.
  bool wasConnected() const { return wasConnected_; }
  bool voteSheetOpen() const { return voteSheetOpen_; }

  // --- Changes from the views ---
  void setRailVisible(bool visible);
  void setMembersExpanded(bool expanded);
  void setPremiumThanksPending(bool pending) { premiumThanksPending_ = pending; }
  bool premiumThanksPending() const { return premiumThanksPending_; }
  void retryLoad();
  // A change the views show that lives outside this state (collapsed
  // categories, folders, presence): rebuild them.
  void notifyViews() { update(); }
  void voteSheetClosed() { voteSheetOpen_ = false; }

  // --- Attention ---
  int attentionCount() const;
  // Sends the count to the taskbar when it differs from the last one sent.
  void syncTaskbarBadge();
  void maybeDesktopNotify(const GwEvent& event);

  // --- Loads (public so views and tests can run them) ---
  QCoro::Task<> load();
  QCoro::Task<> loadMe();
  QCoro::Task<> loadNotifs();
  QCoro::Task<> loadNotifPrefs();
  QCoro::Task<> loadUserNotes();
  QCoro::Task<> loadGuildFolders();
  QCoro::Task<> ping();
  // The status picker's ping: the effective presence and no activity.
  QCoro::Task<> pingStatusOnly();
  // Spawns a personal voice channel from a join-to-create hub; answers its
  // route once the guild list holds it, none when the service gave no
  // channel. A refused or failed request shows "error_short".
  QCoro::Task<std::optional<QString>> openJtcHub(QString guildId, QString hubChannelId);
  QCoro::Task<> loadMembers(QString guildId);
  QCoro::Task<> loadEmojis(QString guildId);
  QCoro::Task<> loadDmInbox();
  QCoro::Task<> loadGroupInbox();

  // The gateway handler: notification choice first, then the event's own
  // handling. Never waits.
  void handleEvent(const GwEvent& event);
  // The voice channel a route should open for the picture-in-picture
  // window: "/channels/<guild>/<channel>", or none when no guild has it.
  std::optional<QString> voiceRouteFor(const QString& channelId) const;

  // The voice session changed (the wiring connects its signal here).
  void onVoiceChanged();

  // Persists the rail folder map and sends it to the service.
  void pushGuildFolders();

 Q_SIGNALS:
  // One signal per state update (the views rebuild).
  void changed();
  // The route moved to another channel of the same guild (moveToChannel).
  void channelMoved();
  // Replace the current location.
  void navigateRequested(const QString& location);
  void snackRequested(const QString& text, int durationMs);
  void gameInviteRequested(const QJsonObject& payload);
  void partyInviteRequested(const QJsonObject& payload);
  void partyMatchRequested(const QJsonObject& payload);
  void giftCodeRequested(const QString& code, int days);
  void voteSheetRequested();
  void serverPingIntroRequested();
  void premiumThanksShown();

 private:
  QCoro::Task<> loadStickers(QString guildId);
  QCoro::Task<> loadSounds(QString guildId);
  void applyRoute();
  // Asks once for the latency dialog when no first-run checklist shows.
  void offerPingIntro();
  void update();
  void onGatewayState(GwState state);
  void applyNotifPrefEvent(const QJsonObject& payload);
  void dispatchTail(const GwEvent& event);
  Timer* debounce(Timer*& slot, void (HomeShellController::*onFire)());
  void restart(Timer* timer);
  void fireReload();
  void fireDmReload();
  void fireGroupReload();
  void countGroupUnread();
  void onProviderInvalidated(const ProviderBase* provider);
  // Is the guild the one whose members and assets are being shown?
  bool stillLoadedGuild(const QString& guildId) const;
  std::shared_ptr<ShellRemoteDataSource> remote() const;

  QString username_;
  QString token_;
  Deps deps_;
  std::optional<QString> guildId_;
  std::optional<QString> channelId_;

  QList<Guild> guilds_;
  bool pingIntroOffered_ = false;
  QHash<QString, QString> channelGuild_;
  QList<QJsonObject> members_;
  std::optional<QString> loadedGuildId_;
  // The unknown guild a route last reloaded the guilds for.
  std::optional<QString> reloadedFor_;
  bool initialRouteDone_ = false;
  bool loading_ = true;
  bool loadFailed_ = false;
  bool railVisible_ = true;
  bool membersExpanded_ = true;
  bool premium_ = false;
  bool premiumThanksPending_ = false;
  bool emailVerified_ = true;
  int notifCount_ = 0;
  qint64 lastNotifId_ = 0;
  int dmUnread_ = 0;
  int groupUnread_ = 0;
  int lastBadge_ = -1;
  bool voteSheetOpen_ = false;
  bool wasConnected_ = false;
  GwState connection_ = GwState::Offline;
  QString voiceChannelId_;
  std::shared_ptr<GroupDmInbox> groupInbox_;
  bool started_ = false;
  MentionMatcher mentions_;

  Timer* pingTimer_ = nullptr;
  Timer* reloadDebounce_ = nullptr;
  Timer* dmDebounce_ = nullptr;
  Timer* groupDebounce_ = nullptr;
  QMetaObject::Connection gatewaySub_;
  QMetaObject::Connection gatewayStateSub_;
  QMetaObject::Connection identitySub_;
};

}  // namespace tavrune
