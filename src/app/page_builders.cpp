#include "app/page_builders.h"

#include "app/feature_pages_list.h"
#include "app/home_frame_wiring.h"
#include "app/placeholder_page.h"
#include "app/splash_screen.h"
#include "app/voice_call_wiring.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "core/router/page_registry.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/community/channels/presentation/channel_page_ports.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/home/shell/presentation/pages/channel_pane.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "features/home/shell/presentation/pages/shell_ports_wiring.h"
#include "features/home/shell/shell_providers.h"
#include "features/social/dm/presentation/views/conversation_view.h"
#include "features/social/profile/presentation/controllers/profile_avatar.h"
#include "features/social/profile/presentation/profile_dialog.h"
#include "features/store/cosmetics/presentation/store_page_ports.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_entry.h"

#include <QHash>
#include <QSet>
#include <QPointer>

namespace tavrune {

namespace {

const QHash<int, QString>& titleKeys() {
  static const QHash<int, QString> keys = {
      {int(RouteId::Login), QStringLiteral("login")},
      {int(RouteId::Home), QStringLiteral("page_home")},
      {int(RouteId::GuildHome), QStringLiteral("page_home")},
      {int(RouteId::ChannelPane), QStringLiteral("page_channel")},
      {int(RouteId::Notifications), QStringLiteral("notifications")},
      {int(RouteId::Friends), QStringLiteral("page_friends")},
      {int(RouteId::DmInbox), QStringLiteral("page_dms")},
      {int(RouteId::DailyWord), QStringLiteral("page_daily_word")},
      {int(RouteId::GuestMeeting), QStringLiteral("page_guest_meeting")},
      {int(RouteId::GuestGame), QStringLiteral("page_guest_game")},
      {int(RouteId::InviteAccept), QStringLiteral("page_invite")},
      {int(RouteId::Settings), QStringLiteral("settings")},
      {int(RouteId::Dm), QStringLiteral("page_dm")},
      {int(RouteId::SavedMessages), QStringLiteral("saved_messages")},
      {int(RouteId::Reminders), QStringLiteral("reminders")},
      {int(RouteId::Mentions), QStringLiteral("page_mentions")},
      {int(RouteId::Discover), QStringLiteral("page_discover")},
      {int(RouteId::Premium), QStringLiteral("premium")},
      {int(RouteId::Store), QStringLiteral("page_store")},
      {int(RouteId::Quests), QStringLiteral("page_quests")},
      {int(RouteId::Insights), QStringLiteral("page_insights")},
      {int(RouteId::Leaderboard), QStringLiteral("page_leaderboard")},
      {int(RouteId::Achievements), QStringLiteral("page_achievements")},
      {int(RouteId::SeasonPass), QStringLiteral("page_season_pass")},
      {int(RouteId::DailyPuzzle), QStringLiteral("page_daily_puzzle")},
      {int(RouteId::ContentPacks), QStringLiteral("page_content_packs")},
      {int(RouteId::Party), QStringLiteral("page_party")},
      {int(RouteId::LiveMatches), QStringLiteral("page_live_matches")},
      {int(RouteId::League), QStringLiteral("page_league")},
      {int(RouteId::SoloHub), QStringLiteral("page_solo")},
      {int(RouteId::GuildWar), QStringLiteral("page_guild_war")},
      {int(RouteId::Replays), QStringLiteral("page_replays")},
      {int(RouteId::Gift), QStringLiteral("page_gift")},
      {int(RouteId::Hub), QStringLiteral("page_hub")},
      {int(RouteId::Ai), QStringLiteral("page_ai")},
      {int(RouteId::GuildXp), QStringLiteral("page_guild_xp")},
      {int(RouteId::Tournaments), QStringLiteral("page_tournaments")},
      {int(RouteId::Wheel), QStringLiteral("page_wheel")},
      {int(RouteId::Referrals), QStringLiteral("page_referrals")},
      {int(RouteId::Matchmaking), QStringLiteral("page_matchmaking")},
      {int(RouteId::Wrapped), QStringLiteral("page_wrapped")},
      {int(RouteId::Broadcaster), QStringLiteral("page_broadcaster")},
      {int(RouteId::ObsBroadcast), QStringLiteral("page_obs_broadcast")},
      {int(RouteId::Watch), QStringLiteral("page_watch")},
      {int(RouteId::Vods), QStringLiteral("page_vods")},
      {int(RouteId::DeveloperPortal), QStringLiteral("page_developer")},
      {int(RouteId::AddBotLanding), QStringLiteral("page_add_bot")},
      {int(RouteId::ThreadView), QStringLiteral("page_thread")},
      {int(RouteId::Threads), QStringLiteral("page_threads")},
      {int(RouteId::TextChannel), QStringLiteral("page_channel")},
      {int(RouteId::GroupDm), QStringLiteral("page_group_dm")},
      {int(RouteId::Call), QStringLiteral("page_call")},
      {int(RouteId::GuildInvites), QStringLiteral("page_guild_invites")},
      {int(RouteId::GuildAutomod), QStringLiteral("page_guild_automod")},
      {int(RouteId::GuildEvents), QStringLiteral("page_guild_events")},
      {int(RouteId::GuildAudit), QStringLiteral("page_guild_audit")},
      {int(RouteId::GuildBans), QStringLiteral("page_guild_bans")},
      {int(RouteId::GuildBots), QStringLiteral("page_guild_bots")},
      {int(RouteId::GuildWebhooks), QStringLiteral("page_guild_webhooks")},
      {int(RouteId::GuildRoles), QStringLiteral("page_guild_roles")},
      {int(RouteId::GuildSettings), QStringLiteral("page_guild_settings")},
  };
  return keys;
}

// A chat page's pushes go to the router, and the authors it names open their
// profile card (the card lives above the chat feature, which cannot open it).
void connectTextPage(TextChannelPage* page, const std::function<void(const QString&)>& push, const QString& me) {
  QObject::connect(page, &TextChannelPage::pushRequested, page, push);
  QObject::connect(page, &TextChannelPage::profileRequested, page,
                   [page, me](const QString& username, const QString& channelId) {
                     if (!hasAppContainer()) return;
                     std::optional<QString> channel;
                     if (!channelId.isEmpty()) channel = channelId;
                     showUserProfile(page, appContainer(), username, me, channel);
                   });
}

// The routes whose page is still the titled stand-in.
QSet<int>& standInRoutes() {
  static QSet<int> ids;
  return ids;
}

bool locationPageBuilt(const QString& location) {
  const std::optional<PathMatch> match = matchPath(location.section(QLatin1Char('?'), 0, 0));
  return match && match->def && !standInRoutes().contains(int(match->def->id));
}

}  // namespace

QString placeholderTitleKey(int routeId) { return titleKeys().value(routeId); }

void registerAppPages(PageRegistry& registry, Router& router, SessionNotifier& session) {
  // A page whose services are missing (a frame started without the app
  // container) stands in as the route's titled placeholder.
  const auto standIn = [back = backOn(router)](RouteId id) -> QWidget* {
    auto* page = new PlaceholderPage(titleKeys().value(int(id)), true);
    page->setObjectName(QStringLiteral("placeholder_page"));
    QObject::connect(page, &PlaceholderPage::backRequested, page, back);
    return page;
  };
  const FeaturePages pages(registry, router, session, standIn, &locationPageBuilt);

  // Every feature's own pages (features/<area>/<f>/<f>_pages.cpp).
  registerFeaturePages(pages);

  // The chat pages, wherever they open: their authors open the profile card,
  // which no single feature may own (profile includes chat).
  setTextPageFactory([signedIn = pages.session(), push = pages.push()](const TextPageArgs& args,
                                                                      QWidget* parent) -> QWidget* {
    TextChannelPage::Params params;
    params.channelId = args.channelId;
    params.name = args.channelName;
    params.topic = args.topic;
    params.username = args.username;
    params.token = signedIn.token();
    params.jumpTo = args.jumpTo;
    params.lockReason = args.lockReason;
    // A channel opened from the pane has the full app bar: topic and purge included.
    if (hasAppContainer()) params.gateway = keptValue(appContainer(), gatewayClientProvider);
    const QString me = params.username;
    auto* page = new TextChannelPage(std::move(params));
    page->setParent(parent);
    connectTextPage(page, push, me);
    return page;
  });
  setConversationViewFactory([signedIn = pages.session(), push = pages.push()](
                                 std::shared_ptr<ChatSource> source, const QString& name, QWidget* parent) -> QWidget* {
    TextChannelPage::Params params;
    params.name = name;
    params.username = signedIn.username();
    params.token = signedIn.token();
    params.source = std::move(source);
    params.embedded = true;
    if (hasAppContainer()) params.gateway = keptValue(appContainer(), gatewayClientProvider);
    const QString me = params.username;
    auto* page = new TextChannelPage(std::move(params));
    page->setParent(parent);
    connectTextPage(page, push, me);
    return page;
  });
  // The store's preview shows the user as the profile has them; profiles
  // sit above the store.
  setProfileAvatarSource([](QString username) -> QCoro::Task<QString> {
    if (!hasAppContainer()) co_return QString();
    QCoro::Task<QString> reading = profileAvatarPath(appContainer(), std::move(username));
    co_return co_await std::move(reading);
  });
  pages.add(RouteId::TextChannel, [signedIn = pages.session(), push = pages.push()](const RouteMatch& match) -> QWidget* {
    TextChannelPage::Params params;
    params.channelId = match.param(QStringLiteral("channelId"));
    params.name = match.queryText(QStringLiteral("name"));
    params.username = signedIn.username();
    params.token = signedIn.token();
    params.jumpTo = jumpTargetFromQuery(match.queryText(QStringLiteral("msg")));
    if (hasAppContainer()) params.gateway = keptValue(appContainer(), gatewayClientProvider);
    const QString me = params.username;
    auto* page = new TextChannelPage(std::move(params));
    connectTextPage(page, push, me);
    return page;
  });

  // The app-wide frame: the splash screen, the titled stand-ins for the
  // routes no feature builds yet, and the signed-in frame around the panes.
  pages.add(RouteId::Splash, [](const RouteMatch&) -> QWidget* { return new SplashScreen(); });
  for (const RouteDef& def : routeTable()) {
    const QString key = titleKeys().value(int(def.id));
    if (key.isEmpty() || registry.has(def.id)) continue;
    standInRoutes().insert(int(def.id));
    // The login page and the shell's panes are roots: nothing to go back to.
    const bool root = def.id == RouteId::Login || def.inShell;
    pages.add(def.id, [key, root, back = pages.back()](const RouteMatch&) -> QWidget* {
      auto* page = new PlaceholderPage(key, !root);
      page->setObjectName(root && key == QLatin1String("page_home") ? QStringLiteral("pane_placeholder")
                                                                    : QStringLiteral("placeholder_page"));
      QObject::connect(page, &PlaceholderPage::backRequested, page, back);
      return page;
    });
  }
  if (!registry.hasShell()) {
    installAppShellPorts();
    appShellPorts().pageBuilt = &locationPageBuilt;
    appShellPorts().showMeetingMenu = &showAppMeetingMenu;
    installVoiceAndCallWiring();
    const auto routeValue = [](const RouteMatch& match, const char* name) -> std::optional<QString> {
      const QString v = match.param(QString::fromLatin1(name));
      if (v.isEmpty()) return std::nullopt;
      return v;
    };
    PageRegistry::ShellReuse sameGuild;
    sameGuild.fits = [routeValue](QWidget* frame, const RouteMatch& next) {
      auto* home = qobject_cast<HomePage*>(frame);
      return home && home->showsGuild(routeValue(next, "guildId"));
    };
    sameGuild.adopt = [routeValue](QWidget* frame, const RouteMatch& next, QWidget* pane) {
      if (auto* home = qobject_cast<HomePage*>(frame)) home->takePane(pane, routeValue(next, "channelId"));
    };
    registry.registerShell(
        [signedIn = QPointer<SessionNotifier>(&session), r = QPointer<Router>(&router), routeValue](
            const RouteMatch& match, QWidget* pane) -> QWidget* {
          const QString user = signedIn ? signedIn->username().value_or(QString()) : QString();
          const QString token = signedIn ? signedIn->token().value_or(QString()) : QString();
          auto* frame =
              new HomePage(homeShellFor(user, token), pane, routeValue(match, "guildId"), routeValue(match, "channelId"));
          if (r && signedIn) wireHomeFrame(*frame, *r, *signedIn);
          return frame;
        },
        std::move(sameGuild));
  }
}

}  // namespace tavrune
