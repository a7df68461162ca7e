#pragma once

#include <QString>

#include <optional>

namespace tavrune {

class Guild;
class ProviderContainer;
class Router;

// An in-app link to a channel, optionally to one message in it.
struct ChannelDeepLink {
  QString channelId;
  std::optional<qint64> messageId;
};

// "/channels/<channel id>" with an optional "/<message id>"; none for any
// other text. A message part that is no integer gives no message id.
std::optional<ChannelDeepLink> parseChannelDeepLink(const QString& link);

// The location of the link inside `guild`: "/channels/<guild>/<channel>",
// with "?msg=<id>" when the link names a message.
QString channelLocation(const Guild& guild, const ChannelDeepLink& link);

// Opens the link in the loaded guild that owns its channel, replacing the
// current location. False when the text is no channel link or no loaded
// guild has the channel (a direct-message key, a guild the user left, or
// the list not loaded yet).
bool openChannelDeepLink(const QString& link);
bool openChannelDeepLink(const QString& link, ProviderContainer& container, Router& router);

}  // namespace tavrune
