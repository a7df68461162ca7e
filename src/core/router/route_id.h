#pragma once

#include <QString>

namespace tavrune {

// One id per path of the route table; the UI layer registers a page per id.
enum class RouteId {
  Splash,
  Login,
  // The three children of the shell route (the signed-in frame).
  Home,
  GuildHome,
  ChannelPane,
  Notifications,
  Friends,
  DmInbox,
  Legal,
  Privacy,
  Terms,
  DailyWord,
  GuestMeeting,
  GuestGame,
  InviteAccept,
  Settings,
  Dm,
  SavedMessages,
  Reminders,
  Mentions,
  Discover,
  Premium,
  Store,
  Quests,
  Insights,
  Leaderboard,
  Achievements,
  SeasonPass,
  DailyPuzzle,
  ContentPacks,
  Party,
  LiveMatches,
  League,
  SoloHub,
  GuildWar,
  Replays,
  Gift,
  Hub,
  Ai,
  GuildXp,
  Tournaments,
  Wheel,
  Referrals,
  Matchmaking,
  Wrapped,
  Broadcaster,
  ObsBroadcast,
  Watch,
  Vods,
  DeveloperPortal,
  AddBotLanding,
  ThreadView,
  Threads,
  TextChannel,
  GroupDm,
  // The direct or group call the user is in.
  Call,
  GuildInvites,
  GuildAutomod,
  GuildEvents,
  GuildAudit,
  GuildBans,
  GuildBots,
  GuildWebhooks,
  GuildRoles,
  GuildSettings,
  // A voice room shown as a page of its own (the room no frame holds, as a
  // call's, or opened from above another page).
  VoiceRoom,
  // The page of a meeting the user is in, by its code.
  Meeting,
};

// For logs and test output.
QString routeIdName(RouteId id);

}  // namespace tavrune
