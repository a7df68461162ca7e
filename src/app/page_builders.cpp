#include "app/page_builders.h"

#include "app/home_frame_wiring.h"
#include "app/placeholder_page.h"
#include "app/splash_screen.h"
#include "app/voice_call_wiring.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/page_registry.h"
#include "core/router/route_args.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/dm/presentation/views/conversation_view.h"
#include "features/dm/presentation/pages/dm_inbox_page.h"
#include "features/dm/presentation/pages/dm_page.h"
#include "features/friends/presentation/pages/friends_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/chat/presentation/pages/text_channel_page.h"
#include "features/profile/presentation/profile_dialog.h"
#include "features/guilds/guilds_providers.h"
#include "features/guilds/presentation/pages/invite_accept_page.h"
#include "features/legal/presentation/legal_page.h"
#include "features/mentions/presentation/pages/mentions_page.h"
#include "features/reminders/presentation/pages/reminders_page.h"
#include "features/saved/presentation/pages/saved_messages_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/shell/presentation/controllers/home_shell_controller.h"
#include "features/shell/presentation/pages/channel_pane.h"
#include "features/shell/presentation/pages/discover_servers_page.h"
#include "features/shell/presentation/pages/home_page.h"
#include "features/shell/presentation/pages/hub_page.h"
#include "features/shell/presentation/pages/shell_ports_wiring.h"
#include "features/shell/shell_providers.h"
#include "features/threads/presentation/controllers/thread_message_ops.h"
#include "features/threads/presentation/pages/threads_polls/forum_channel_page.h"
#include "features/threads/presentation/pages/threads_polls/thread_view_page.h"
#include "features/threads/presentation/pages/threads_polls/threads_page.h"
#include "features/voice/presentation/voice_pages.h"
#include "features/guilds/presentation/deep_links/channel_deep_link.h"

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

// Pops when there is a page below, else goes home (a location opened
// directly has nothing under it).
std::function<void()> backOn(Router& router) {
  QPointer<Router> r(&router);
  return [r] {
    if (!r) return;
    if (r->canPop()) {
      r->pop();
    } else {
      r->go(QStringLiteral("/"));
    }
  };
}

// A page's request to push a route, while the router lives.
std::function<void(const QString&)> pushOn(Router& router) {
  QPointer<Router> r(&router);
  return [r](const QString& to) {
    if (r) r->push(to);
  };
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
  auto add = [&registry](RouteId id, PageRegistry::PageFactory factory) {
    if (!registry.has(id)) registry.registerPage(id, std::move(factory));
  };
  add(RouteId::Splash, [](const RouteMatch&) -> QWidget* { return new SplashScreen(); });
  add(RouteId::Login, [](const RouteMatch&) -> QWidget* { return new LoginPage(); });
  add(RouteId::InviteAccept, [r = QPointer<Router>(&router)](const RouteMatch& match) -> QWidget* {
    auto* page =
        new InviteAcceptPage(match.param(QStringLiteral("code")), appContainer().read(guildsControllerProvider));
    QObject::connect(page, &InviteAcceptPage::navigateRequested, page, [r](const QString& location) {
      if (r) r->go(location);
    });
    return page;
  });
  QPointer<SessionNotifier> signedIn(&session);
  add(RouteId::ChannelPane, [signedIn](const RouteMatch& match) -> QWidget* {
    // The pages of a channel get the signed-in user's name from the session
    // the frame belongs to, never from a stored preference.
    const QString user = signedIn ? signedIn->username().value_or(QString()) : QString();
    return new ChannelPane(match.param(QStringLiteral("guildId")), match.param(QStringLiteral("channelId")),
                           jumpTargetFromQuery(match.queryText(QStringLiteral("msg"))), user);
  });
  add(RouteId::Threads, [back = backOn(router)](const RouteMatch& match) -> QWidget* {
    auto* page = new ThreadsPage(match.param(QStringLiteral("channelId")), match.queryText(QStringLiteral("name")));
    QObject::connect(page, &ThreadsPage::backRequested, page, back);
    return page;
  });
  add(RouteId::ThreadView, [signedIn, back = backOn(router)](const RouteMatch& match) -> QWidget* {
    const QString sessionUser = signedIn ? signedIn->username().value_or(QString()) : QString();
    const QString token = signedIn ? signedIn->token().value_or(QString()) : QString();
    auto* page = new ThreadViewPage(match.param(QStringLiteral("id")), match.queryText(QStringLiteral("title")),
                                    Prefs::currentUser().value_or(sessionUser), token,
                                    restThreadMessageOps());
    QObject::connect(page, &ThreadViewPage::backRequested, page, back);
    return page;
  });
  setTextPageFactory([signedIn, push = pushOn(router)](const TextPageArgs& args, QWidget* parent) -> QWidget* {
    TextChannelPage::Params params;
    params.channelId = args.channelId;
    params.name = args.channelName;
    params.topic = args.topic;
    params.username = args.username;
    params.token = signedIn ? signedIn->token().value_or(QString()) : QString();
    params.jumpTo = args.jumpTo;
    params.lockReason = args.lockReason;
    // A channel opened from the pane has the full app bar: topic and purge included.
    if (hasAppContainer()) params.gateway = appContainer().read(gatewayClientProvider).get();
    const QString me = params.username;
    auto* page = new TextChannelPage(std::move(params));
    page->setParent(parent);
    connectTextPage(page, push, me);
    return page;
  });
  setConversationViewFactory([signedIn, push = pushOn(router)](std::shared_ptr<ChatSource> source, const QString& name,
                                        QWidget* parent) -> QWidget* {
    TextChannelPage::Params params;
    params.name = name;
    params.username = signedIn ? signedIn->username().value_or(QString()) : QString();
    params.token = signedIn ? signedIn->token().value_or(QString()) : QString();
    params.source = std::move(source);
    params.embedded = true;
    if (hasAppContainer()) params.gateway = appContainer().read(gatewayClientProvider).get();
    const QString me = params.username;
    auto* page = new TextChannelPage(std::move(params));
    page->setParent(parent);
    connectTextPage(page, push, me);
    return page;
  });
  installVoicePages(router, session);
  setForumPageFactory([](const ForumPageArgs& args, QWidget* parent) -> QWidget* {
    return new ForumChannelPage(args.channelId, args.channelName, args.username, args.canManage, appRoutePusher(),
                                parent);
  });
  add(RouteId::TextChannel, [signedIn, push = pushOn(router)](const RouteMatch& match) -> QWidget* {
    TextChannelPage::Params params;
    params.channelId = match.param(QStringLiteral("channelId"));
    params.name = match.queryText(QStringLiteral("name"));
    params.username = signedIn ? signedIn->username().value_or(QString()) : QString();
    params.token = signedIn ? signedIn->token().value_or(QString()) : QString();
    params.jumpTo = jumpTargetFromQuery(match.queryText(QStringLiteral("msg")));
    if (hasAppContainer()) params.gateway = appContainer().read(gatewayClientProvider).get();
    const QString me = params.username;
    auto* page = new TextChannelPage(std::move(params));
    connectTextPage(page, push, me);
    return page;
  });
  for (RouteId id : {RouteId::Home, RouteId::GuildHome}) {
    add(id, [r = QPointer<Router>(&router)](const RouteMatch&) -> QWidget* {
      auto* placeholder = new PanePlaceholder();
      QObject::connect(placeholder, &PanePlaceholder::goRequested, placeholder, [r](const QString& to) {
        if (r) r->go(to);
      });
      return placeholder;
    });
  }
  add(RouteId::Hub, [push = pushOn(router), back = backOn(router)](const RouteMatch&) -> QWidget* {
    auto* page = new HubPage(appShellPorts().startGuestGame);
    QObject::connect(page, &HubPage::backRequested, page, back);
    QObject::connect(page, &HubPage::pushRequested, page, push);
    return page;
  });
  add(RouteId::Discover, [signedIn, back = backOn(router)](const RouteMatch&) -> QWidget* {
    auto* page = new DiscoverServersPage(hasAppContainer() ? &appContainer() : nullptr);
    QObject::connect(page, &DiscoverServersPage::backRequested, page, back);
    // A join closes the page and the frame below reloads its guild list.
    QObject::connect(page, &DiscoverServersPage::joined, page, [signedIn, back] {
      back();
      if (!signedIn) return;
      const QString user = signedIn->username().value_or(QString());
      const QString token = signedIn->token().value_or(QString());
      homeShellFor(user, token)->load();
    });
    return page;
  });
  add(RouteId::Settings, [signedIn, r = QPointer<Router>(&router), back = backOn(router)](const RouteMatch&) -> QWidget* {
    // The page reads its sections' services from the provider container;
    // a frame started without one (as in some tests) keeps the plain page.
    if (!hasAppContainer()) {
      auto* plain = new PlaceholderPage(QStringLiteral("settings"), true);
      plain->setObjectName(QStringLiteral("placeholder_page"));
      QObject::connect(plain, &PlaceholderPage::backRequested, plain, back);
      return plain;
    }
    // The session's token, and the user name as the preferences hold it.
    const std::optional<QString> token = signedIn ? signedIn->token() : std::nullopt;
    auto* page = new SettingsPage(token, Prefs::currentUser(), appContainer());
    QObject::connect(page, &SettingsPage::backRequested, page, back);
    QObject::connect(page, &SettingsPage::pushRequested, page, [r](const QString& location) {
      if (r) r->push(location);
    });
    return page;
  });
  for (RouteId id : {RouteId::Legal, RouteId::Privacy, RouteId::Terms}) {
    add(id, [back = backOn(router)](const RouteMatch& match) -> QWidget* {
      auto* page = new LegalPage(legalKindArg(match));
      QObject::connect(page, &LegalPage::backRequested, page, back);
      return page;
    });
  }
  // The social pages read the app container; without one (a frame started
  // bare) they stand in as placeholders.
  const auto socialPlaceholder = [back = backOn(router)](RouteId id) -> QWidget* {
    auto* page = new PlaceholderPage(titleKeys().value(int(id)), true);
    page->setObjectName(QStringLiteral("placeholder_page"));
    QObject::connect(page, &PlaceholderPage::backRequested, page, back);
    return page;
  };
  add(RouteId::Friends, [socialPlaceholder, push = pushOn(router), back = backOn(router)](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::Friends);
    auto* page = new FriendsPage(appContainer());
    QObject::connect(page, &FriendsPage::pushRequested, page, push);
    QObject::connect(page, &FriendsPage::backRequested, page, back);
    return page;
  });
  const auto sessionValues = [signedIn] {
    const QString user = signedIn ? signedIn->username().value_or(QString()) : QString();
    const QString token = signedIn ? signedIn->token().value_or(QString()) : QString();
    return std::pair{token, user};
  };
  add(RouteId::DmInbox, [socialPlaceholder, sessionValues, push = pushOn(router),
                         back = backOn(router)](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::DmInbox);
    const auto [token, user] = sessionValues();
    auto* page = new DMInboxPage(appContainer(), token, user);
    QObject::connect(page, &DMInboxPage::pushRequested, page, push);
    QObject::connect(page, &DMInboxPage::backRequested, page, back);
    return page;
  });
  add(RouteId::Dm, [sessionValues, back = backOn(router)](const RouteMatch& match) -> QWidget* {
    const auto [token, user] = sessionValues();
    auto* page = new DMPage(token, user, match.param(QStringLiteral("peer")));
    QObject::connect(page, &DMPage::backRequested, page, back);
    return page;
  });
  add(RouteId::GroupDm, [socialPlaceholder, sessionValues, back = backOn(router)](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::GroupDm);
    const auto [token, user] = sessionValues();
    auto* page = new GroupDMPage(appContainer(), token, user, match.param(QStringLiteral("id")),
                                 match.queryText(QStringLiteral("title")));
    QObject::connect(page, &GroupDMPage::backRequested, page, back);
    QObject::connect(page, &GroupDMPage::closeRequested, page, back);
    return page;
  });
  add(RouteId::Notifications, [socialPlaceholder, back = backOn(router)](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::Notifications);
    auto* page = new NotificationsPage(appContainer(), [](const QString& link) { return openChannelDeepLink(link); });
    QObject::connect(page, &NotificationsPage::backRequested, page, back);
    return page;
  });
  add(RouteId::Mentions, [socialPlaceholder, push = pushOn(router), back = backOn(router)](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::Mentions);
    auto* page = new MentionsPage(appContainer());
    QObject::connect(page, &MentionsPage::pushRequested, page, push);
    QObject::connect(page, &MentionsPage::backRequested, page, back);
    return page;
  });
  add(RouteId::SavedMessages, [socialPlaceholder, back = backOn(router)](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::SavedMessages);
    auto* page = new SavedMessagesPage(appContainer(), [](const QString& link) { return openChannelDeepLink(link); });
    QObject::connect(page, &SavedMessagesPage::backRequested, page, back);
    return page;
  });
  add(RouteId::Reminders, [socialPlaceholder, back = backOn(router)](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return socialPlaceholder(RouteId::Reminders);
    auto* page = new RemindersPage(appContainer());
    QObject::connect(page, &RemindersPage::backRequested, page, back);
    return page;
  });
  for (const RouteDef& def : routeTable()) {
    const QString key = titleKeys().value(int(def.id));
    if (key.isEmpty() || registry.has(def.id)) continue;
    standInRoutes().insert(int(def.id));
    // The login page and the shell's panes are roots: nothing to go back to.
    const bool root = def.id == RouteId::Login || def.inShell;
    add(def.id, [key, root, back = backOn(router)](const RouteMatch&) -> QWidget* {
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
    installVoiceAndCallWiring();
    registry.registerShell([signedIn, r = QPointer<Router>(&router)](const RouteMatch& match, QWidget* pane) -> QWidget* {
      const QString user = signedIn ? signedIn->username().value_or(QString()) : QString();
      const QString token = signedIn ? signedIn->token().value_or(QString()) : QString();
      const auto routeValue = [&match](const char* name) -> std::optional<QString> {
        const QString v = match.param(QString::fromLatin1(name));
        if (v.isEmpty()) return std::nullopt;
        return v;
      };
      auto* frame = new HomePage(homeShellFor(user, token), pane, routeValue("guildId"), routeValue("channelId"));
      if (r && signedIn) wireHomeFrame(*frame, *r, *signedIn);
      return frame;
    });
  }
}

}  // namespace tavrune
