/*
 * Decides what asks for the user's attention: a single total of everything waiting, and, for each
 * realtime event, whether a desktop notice is raised and with which words. Notification levels are
 * looked up through AppSettings on every call, and none are kept here. The notice choice is a
 * chain of early exits: the presence check first, then one branch per event type, and an event of
 * another type raises nothing. Message events below level "all" end at the mention expression,
 * which a MentionMatcher handed in through the context can keep between events.
 */
#include "features/home/shell/domain/attention.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

namespace tavrune {

namespace {

const QString kLevelNothing = QStringLiteral("nothing");
const QString kLevelAll = QStringLiteral("all");
// A message without text: its attachment speaks for it.
const QString kAttachmentOnlyBody = QStringLiteral("📎 Dosya");

QString attentionPayloadText(const GwEvent& e, const char* key) { return json::text(e.d.value(QLatin1String(key))); }

}  // namespace

int attentionCount(const QList<Guild>& guilds, int dmUnread, int groupUnread, int notifCount) {
  int count = dmUnread + groupUnread + notifCount;
  for (const Guild& guild : guilds) {
    // A silenced guild is skipped before its channels are looked at, so a channel's own level
    // cannot bring its mentions back. With 2 + 1 + 3 passed in, 4 mentions in an audible channel
    // and 5 in a silenced one, the result is 10.
    if (AppSettings::effectiveGuildLevel(guild.id()) == kLevelNothing) continue;
    for (const GuildChannel& channel : guild.channels()) {
      if (AppSettings::effectiveChannelLevel(channel.id(), guild.id()) == kLevelNothing) continue;
      count += channel.mentions();
    }
  }
  return count;
}

// The name is escaped, so a dot in it matches only a dot. The look-arounds consume nothing, so the
// start and end of the text count as borders: for "ali", "hi @ali!" matches while "x@ali" and
// "@alice" do not.
QRegularExpression mentionRegExp(const QString& username) {
  // ECMAScript's \w is ASCII only; Qt's is Unicode, so the classes are spelt out.
  return QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_@-])@") + QRegularExpression::escape(username) +
                                QStringLiteral("(?![A-Za-z0-9_-])"),
                            QRegularExpression::CaseInsensitiveOption);
}

const QRegularExpression& MentionMatcher::forUser(const QString& username) {
  // The names are compared exactly, so even a change of letter case compiles anew. The returned
  // reference points into this object: it must not outlive it, and a call with another name
  // replaces the expression behind it.
  if (!re_ || user_ != username) {
    re_ = mentionRegExp(username);
    user_ = username;
  }
  return *re_;
}

// Sorting makes the key the same from both ends of a conversation: ("Zed", "amy") and ("Amy",
// "zed") both give "dm:amy:zed".
QString dmConversationKey(const QString& a, const QString& b) {
  QStringList names{a.toLower(), b.toLower()};
  names.sort();
  return QStringLiteral("dm:") + names.join(QLatin1Char(':'));
}

std::optional<DesktopNotice> desktopNoticeFor(const GwEvent& e, const NotifyContext& cx) {
  // Stands before every branch, so "dnd" silences notifications and game invites too, not only
  // messages.
  if (cx.presence == QLatin1String("dnd")) return std::nullopt;
  const QString me = cx.me.toLower();
  const auto withBody = [](QString title, QString body) {
    return DesktopNotice{std::move(title), body.isEmpty() ? kAttachmentOnlyBody : std::move(body)};
  };
  if (e.t == QLatin1String("DM_CREATE")) {
    const QString from = attentionPayloadText(e, "from");
    if (from.isEmpty() || from.toLower() == me) return std::nullopt;
    if (AppSettings::scopeLevel(QStringLiteral("dm"), from.toLower()) == kLevelNothing) return std::nullopt;
    if (cx.openChatKey && *cx.openChatKey == dmConversationKey(me, from)) return std::nullopt;
    return withBody(from, attentionPayloadText(e, "text"));
  }
  if (e.t == QLatin1String("GROUP_CREATE")) {
    const QString from = attentionPayloadText(e, "from");
    if (from.isEmpty() || from.toLower() == me) return std::nullopt;
    const QString group = attentionPayloadText(e, "group");
    if (AppSettings::scopeLevel(QStringLiteral("group"), group) == kLevelNothing) return std::nullopt;
    if (cx.openChatKey && *cx.openChatKey == QStringLiteral("group:") + group) return std::nullopt;
    return withBody(from, attentionPayloadText(e, "text"));
  }
  if (e.t == QLatin1String("NOTIFICATION")) {
    // No sender, level or open conversation is checked here, and an empty body stays empty instead
    // of becoming the attachment text.
    return DesktopNotice{QStringLiteral("Tavrune"), attentionPayloadText(e, "body")};
  }
  if (e.t == QLatin1String("GAME_INVITE")) {
    const QString from = attentionPayloadText(e, "from");
    if (from.isEmpty() || from.toLower() == me) return std::nullopt;
    return DesktopNotice{from, L10n::t(QStringLiteral("gi_desktop"))};
  }
  if (e.t == QLatin1String("MESSAGE_CREATE")) {
    const QString author = attentionPayloadText(e, "username");
    const QString body = attentionPayloadText(e, "text");
    if (author.toLower() == me) return std::nullopt;
    const QString& c = e.c;
    if (!c.isEmpty() && cx.openChatKey && *cx.openChatKey == c) return std::nullopt;
    // An event without a channel id has no level to look up and is held to the mention rule.
    QString level = QStringLiteral("mentions");
    if (!c.isEmpty()) {
      const QString guildId = cx.channelGuild ? cx.channelGuild->value(c) : QString();
      level = AppSettings::effectiveChannelLevel(c, guildId);
    }
    if (level == kLevelNothing) return std::nullopt;
    if (level != kLevelAll) {
      // Without a shared matcher the expression is compiled for this event alone; the local one is
      // declared out here so that it outlives the reference to it.
      MentionMatcher local;
      MentionMatcher& matcher = cx.mentions ? *cx.mentions : local;
      if (!matcher.forUser(cx.me).match(body).hasMatch()) return std::nullopt;
    }
    return withBody(author, body);
  }
  return std::nullopt;
}

}  // namespace tavrune
