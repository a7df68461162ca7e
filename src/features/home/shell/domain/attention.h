#pragma once

#include "core/realtime/gw_event.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tavrune {

// What waits for the user: unread direct and group messages (muted peers
// already left out by the caller), unread notifications, and the mentions of
// every channel whose guild and channel are not at level "nothing". Unread
// guild messages without a mention do not count.
int attentionCount(const QList<Guild>& guilds, int dmUnread, int groupUnread, int notifCount);

// "@name" as a whole word: not after a word character, "@" or "-", and not
// followed by a word character or "-"; letter case ignored.
QRegularExpression mentionRegExp(const QString& username);

// The mention expression, compiled once per user name.
class MentionMatcher {
 public:
  const QRegularExpression& forUser(const QString& username);

 private:
  std::optional<QRegularExpression> re_;
  std::optional<QString> user_;
};

// What the notification choice reads besides the event.
struct NotifyContext {
  QString presence;  // the chosen one, not the idle-adjusted one
  QString me;
  // The open conversation, only while the window is shown and active: a
  // conversation behind a hidden or inactive window is not being read.
  std::optional<QString> openChatKey;
  const QHash<QString, QString>* channelGuild = nullptr;
  MentionMatcher* mentions = nullptr;
};

struct DesktopNotice {
  QString title;
  QString body;
  bool operator==(const DesktopNotice&) const = default;
};

// The desktop notification an event raises, if any.
std::optional<DesktopNotice> desktopNoticeFor(const GwEvent& event, const NotifyContext& context);

// "dm:" + both names lower-cased, sorted and joined by ":".
QString dmConversationKey(const QString& a, const QString& b);

}  // namespace tavrune
