#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrune {

// How each kind of channel gets its page, and what the features that build
// those pages put into the channel column. The home frame reads these; the
// chat, thread, voice and broadcast features, which the frame composes, set
// them once from their page registrations, so none of them has to reach up
// into the frame. Unset, a kind shows the frame's stand-in titled with the
// channel and a part is left out.

// What the page of a forum channel is built from.
struct ForumPageArgs {
  QString channelId;
  QString channelName;
  QString username;
  bool canManage = false;
};
using ForumPageFactory = std::function<QWidget*(const ForumPageArgs& args, QWidget* parent)>;
void setForumPageFactory(ForumPageFactory factory);
const ForumPageFactory& forumPageFactory();

// What the page of a text or announcement channel is built from.
struct TextPageArgs {
  QString channelId;
  QString channelName;
  QString topic;
  QString username;
  std::optional<qint64> jumpTo;
  // Why the user may not write here (announcements, unaccepted rules); the
  // page shows it in place of the composer.
  std::optional<QString> lockReason;
};
using TextPageFactory = std::function<QWidget*(const TextPageArgs& args, QWidget* parent)>;
void setTextPageFactory(TextPageFactory factory);
const TextPageFactory& textPageFactory();

// What the page of a voice or stage channel is built from.
struct VoicePageArgs {
  QString guildId;
  QString channelId;
  QString channelName;
  QString guildName;
  QString username;
  QString afkChannelId;  // the guild's, "" when none
  int afkTimeoutMin = 5;
  bool isStage = false;
};
using VoicePageFactory = std::function<QWidget*(const VoicePageArgs& args, QWidget* parent)>;
void setVoicePageFactory(VoicePageFactory factory);
const VoicePageFactory& voicePageFactory();

// The connected-voice strip between the channel list and the user bar.
// `openRoom` takes the room's channel id and answers whether it could go
// there (a channel of a loaded guild).
using VoiceBarFactory =
    std::function<QWidget*(QWidget* parent, std::function<bool(const QString& channelId)> openRoom)>;
void setVoiceBarFactory(VoiceBarFactory factory);
const VoiceBarFactory& voiceBarFactory();

// The go-live button of a guild's header and the section of live broadcasts
// above its channels.
struct BroadcastPaneParts {
  std::function<QWidget*(QWidget* parent, const QString& guildId)> goLiveButton;
  std::function<QWidget*(QWidget* parent, const QString& guildId)> liveSection;
};
void setBroadcastPaneParts(BroadcastPaneParts parts);
const BroadcastPaneParts& broadcastPaneParts();

}  // namespace tavrune
