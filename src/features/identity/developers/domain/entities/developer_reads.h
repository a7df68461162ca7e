#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// The three read-only records of the developer platform, built only from
// replies. Texts take the text form of any value ("" when absent), flags are
// true only for the JSON true, and counts are JSON numbers truncated (0 when
// absent); a count of any other type throws JsonTypeError, which fails the
// whole list it came in.

struct DeveloperApp {
  QString id;
  QString name;
  QString description;
  QString bot;
  bool isPublic = false;
  int servers = 0;
  QString icon;
  QString publicKey;
  QString interactionsEndpointUrl;
  bool verified = false;
  QString supportUrl;
  qint64 suggestedPermissions = 0;

  static DeveloperApp fromJson(const QJsonObject& json);
};

struct GuildBot {
  QString bot;
  QString description;
  qint64 permissions = 0;

  static GuildBot fromJson(const QJsonObject& json);
};

struct DirectoryBot {
  QString bot;
  QString name;
  QString description;
  int commands = 0;
  int servers = 0;
  QString icon;
  bool verified = false;
  QString supportUrl;
  qint64 suggestedPermissions = 0;

  static DirectoryBot fromJson(const QJsonObject& json);
};

// A command a bot publishes for the channels it is in: type 1 a slash
// command, 2 a user command (on a profile), 3 a message command. A "type"
// that is not a number, or "options" that are not a list, throw
// JsonTypeError as a count does; "options" keeps its map items in order.
struct SlashCommand {
  QString name;
  QString description;
  QString bot;
  QList<QJsonObject> options;
  int type = 1;

  static SlashCommand fromJson(const QJsonObject& json);
};

// The guild permission bits a bot may be given, in the order they are offered
// (the channel-view bit 512 of overwrites is not one of them).
inline constexpr qint64 kBotPermissionBits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};

}  // namespace tavrune
