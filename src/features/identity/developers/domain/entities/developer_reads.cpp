/*
 * Turns JSON objects from replies into the developer platform's records. Each fromJson starts from
 * a default record and overwrites its members one key at a time, using three small readers that
 * fix the rule for texts, flags and counts. Texts and flags put up with a value of another type,
 * while a count does not, so a malformed number surfaces as an exception and not as a plausible
 * zero. Keys that are not read here are ignored.
 */
#include "features/identity/developers/domain/entities/developer_reads.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"

#include <string>

namespace tavrune {

namespace {

// A missing key makes QJsonObject::value return an undefined value, which json::text then turns
// into text; no separate check for the key is needed.
QString developerText(const QJsonObject& json, const char* key) { return json::text(json.value(QLatin1String(key))); }

bool developerFlag(const QJsonObject& json, const char* key) { return json::isTrue(json.value(QLatin1String(key))); }

// Absence is tested before the type, because an undefined value is not a number either and would
// otherwise throw. So no "servers" gives 0, 12 gives 12, and the string "12" throws with the key
// named in the message.
qint64 developerCount(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (!json::present(v)) return 0;
  if (!v.isDouble()) throw JsonTypeError(std::string("developer record member \"") + key + "\" is not a number");
  return json::numberInt(v);
}

}  // namespace

SlashCommand SlashCommand::fromJson(const QJsonObject& json) {
  SlashCommand c;
  c.name = developerText(json, "name");
  c.description = developerText(json, "description");
  c.bot = developerText(json, "bot");
  // Absent options leave the list empty, which is how a command without options reads. A value
  // that is present but not an array is rejected before json::objects sees it.
  const QJsonValue options = json.value(QLatin1StringView("options"));
  if (json::present(options)) {
    if (!options.isArray()) throw JsonTypeError("command member \"options\" is not a list");
    c.options = json::objects(options);
  }
  // Not read with developerCount, since that would turn an absent type into 0; here the member
  // keeps its default of 1, a slash command.
  const QJsonValue type = json.value(QLatin1StringView("type"));
  if (json::present(type)) {
    if (!type.isDouble()) throw JsonTypeError("command member \"type\" is not a number");
    c.type = static_cast<int>(json::numberInt(type));
  }
  return c;
}

DeveloperApp DeveloperApp::fromJson(const QJsonObject& json) {
  DeveloperApp app;
  app.id = developerText(json, "id");
  app.name = developerText(json, "name");
  app.description = developerText(json, "description");
  app.bot = developerText(json, "bot");
  // The JSON key is "public", a reserved word in C++, so the member has to be named differently.
  app.isPublic = developerFlag(json, "public");
  app.servers = static_cast<int>(developerCount(json, "servers"));
  app.icon = developerText(json, "icon");
  app.publicKey = developerText(json, "publicKey");
  app.interactionsEndpointUrl = developerText(json, "interactionsEndpointUrl");
  app.verified = developerFlag(json, "verified");
  app.supportUrl = developerText(json, "supportUrl");
  // Kept as qint64 without the narrowing used for servers, because this is a set of permission
  // bits and not a quantity.
  app.suggestedPermissions = developerCount(json, "suggestedPermissions");
  return app;
}

GuildBot GuildBot::fromJson(const QJsonObject& json) {
  GuildBot bot;
  bot.bot = developerText(json, "bot");
  bot.description = developerText(json, "description");
  bot.permissions = developerCount(json, "permissions");
  return bot;
}

DirectoryBot DirectoryBot::fromJson(const QJsonObject& json) {
  DirectoryBot bot;
  bot.bot = developerText(json, "bot");
  bot.name = developerText(json, "name");
  bot.description = developerText(json, "description");
  // In the directory "commands" is a number of commands; the commands themselves come as
  // SlashCommand records.
  bot.commands = static_cast<int>(developerCount(json, "commands"));
  bot.servers = static_cast<int>(developerCount(json, "servers"));
  bot.icon = developerText(json, "icon");
  bot.verified = developerFlag(json, "verified");
  bot.supportUrl = developerText(json, "supportUrl");
  bot.suggestedPermissions = developerCount(json, "suggestedPermissions");
  return bot;
}

}  // namespace tavrune
