/*
 * Converts guilds and their channels between the reply's JSON, the models and the domain entities.
 * fromJson fills a plain fields struct through small helpers that settle the default for an absent
 * value, then moves it into the model; toJson writes the same keys back, and toEntity hands the
 * fields to the entity. A new guild field therefore needs a line in fromJson, toJson and toEntity,
 * while a channel's toEntity passes its struct whole.
 */
#include "features/community/guilds/data/models/guild_model.h"

#include "core/json/json_read.h"

#include <QJsonArray>

namespace tavrune {

namespace {

QString textFromJson(const QJsonValue& v) { return json::text(v); }

// The default depends on the field: 20 for "maxUsers", 5 for "afkTimeout" and 0 for the other
// numbers read here.
int intFromJson(const QJsonValue& v, int missingDefault) { return static_cast<int>(json::intOr(v, missingDefault)); }

// Only the boolean true and the lower-case text "true".
bool boolFromJson(const QJsonValue& v) { return json::looseTrue(v); }

// A channel sent without a kind counts as voice. A kind that is present is kept as it reads, with
// no check against a list of known kinds.
QString kindFromJson(const QJsonValue& v) { return json::present(v) ? json::text(v) : QStringLiteral("voice"); }

QList<GuildChannelModel> channelsFromJson(const QJsonValue& v) {
  QList<GuildChannelModel> out;
  for (const auto& item : json::objects(v)) out.append(GuildChannelModel::fromJson(item));
  return out;
}

}  // namespace

GuildChannelModel GuildChannelModel::fromJson(const QJsonObject& j) {
  GuildChannelFields f;
  f.id = textFromJson(j.value(u"id"));
  f.name = textFromJson(j.value(u"name"));
  f.kind = kindFromJson(j.value(u"kind"));
  f.maxUsers = intFromJson(j.value(u"maxUsers"), 20);
  f.category = textFromJson(j.value(u"category"));
  f.parentId = textFromJson(j.value(u"parentId"));
  f.topic = textFromJson(j.value(u"topic"));
  f.unread = boolFromJson(j.value(u"unread"));
  f.isPrivate = boolFromJson(j.value(u"private"));
  f.locked = boolFromJson(j.value(u"locked"));
  f.mentions = intFromJson(j.value(u"mentions"), 0);
  f.hasOverwrites = boolFromJson(j.value(u"hasOverwrites"));
  f.jtc = boolFromJson(j.value(u"jtc"));
  f.status = textFromJson(j.value(u"status"));
  f.participants = json::texts(j.value(u"participants"));
  return GuildChannelModel(std::move(f));
}

// The keys have to match those fromJson reads, such as "private" for `isPrivate`, or a round trip
// would put the default in place of the value. Defaults are written out too: a channel read from
// `{}` gives "kind" as "voice" and "maxUsers" as 20.
QJsonObject GuildChannelModel::toJson() const {
  return QJsonObject{
      {"id", f_.id},
      {"name", f_.name},
      {"kind", f_.kind},
      {"maxUsers", f_.maxUsers},
      {"category", f_.category},
      {"parentId", f_.parentId},
      {"topic", f_.topic},
      {"unread", f_.unread},
      {"private", f_.isPrivate},
      {"locked", f_.locked},
      {"mentions", f_.mentions},
      {"hasOverwrites", f_.hasOverwrites},
      {"jtc", f_.jtc},
      {"status", f_.status},
      {"participants", QJsonArray::fromStringList(f_.participants)},
  };
}

QString GuildChannelModel::toString() const { return describeChannelFields(QStringLiteral("GuildChannelModel"), f_); }

GuildModel GuildModel::fromJson(const QJsonObject& j) {
  GuildModelFields f;
  f.id = textFromJson(j.value(u"id"));
  f.name = textFromJson(j.value(u"name"));
  // The key is "ownerId" although the field is `ownerName`. toJson writes it under the same key,
  // so both have to change together.
  f.ownerName = textFromJson(j.value(u"ownerId"));
  f.inviteCode = textFromJson(j.value(u"inviteCode"));
  f.myRole = textFromJson(j.value(u"myRole"));
  f.isPublic = boolFromJson(j.value(u"public"));
  f.boosted = boolFromJson(j.value(u"boosted"));
  f.boostCount = intFromJson(j.value(u"boostCount"), 0);
  f.boostLevel = intFromJson(j.value(u"boostLevel"), 0);
  f.description = textFromJson(j.value(u"description"));
  f.systemChannel = textFromJson(j.value(u"systemChannel"));
  f.afkChannel = textFromJson(j.value(u"afkChannel"));
  f.iconUrl = textFromJson(j.value(u"iconUrl"));
  f.bannerUrl = textFromJson(j.value(u"bannerUrl"));
  f.memberCount = intFromJson(j.value(u"memberCount"), 0);
  f.onlineCount = intFromJson(j.value(u"onlineCount"), 0);
  // The same 5 is the default of VoicePageArgs::afkTimeoutMin.
  f.afkTimeout = intFromJson(j.value(u"afkTimeout"), 5);
  f.rules = textFromJson(j.value(u"rules"));
  f.screeningEnabled = boolFromJson(j.value(u"screeningEnabled"));
  f.screeningPending = boolFromJson(j.value(u"screeningPending"));
  f.verificationLevel = intFromJson(j.value(u"verificationLevel"), 0);
  f.minAccountAgeHours = intFromJson(j.value(u"minAccountAgeHours"), 0);
  f.channels = channelsFromJson(j.value(u"channels"));
  return GuildModel(std::move(f));
}

QJsonObject GuildModel::toJson() const {
  // Filled before the object below, which takes the finished array. A guild without channels still
  // writes "channels", as an empty array.
  QJsonArray channels;
  for (const auto& c : f_.channels) channels.append(c.toJson());
  return QJsonObject{
      {"id", f_.id},
      {"name", f_.name},
      {"ownerId", f_.ownerName},
      {"inviteCode", f_.inviteCode},
      {"myRole", f_.myRole},
      {"public", f_.isPublic},
      {"boosted", f_.boosted},
      {"boostCount", f_.boostCount},
      {"boostLevel", f_.boostLevel},
      {"description", f_.description},
      {"systemChannel", f_.systemChannel},
      {"afkChannel", f_.afkChannel},
      {"iconUrl", f_.iconUrl},
      {"bannerUrl", f_.bannerUrl},
      {"memberCount", f_.memberCount},
      {"onlineCount", f_.onlineCount},
      {"afkTimeout", f_.afkTimeout},
      {"rules", f_.rules},
      {"screeningEnabled", f_.screeningEnabled},
      {"screeningPending", f_.screeningPending},
      {"verificationLevel", f_.verificationLevel},
      {"minAccountAgeHours", f_.minAccountAgeHours},
      {"channels", channels},
  };
}

// Copied member by member because the two structs hold different channel types, models here and
// entities there, so one cannot be assigned to the other. A member forgotten here compiles and
// silently keeps its default in the entity.
Guild GuildModel::toEntity() const {
  GuildFields f;
  f.id = f_.id;
  f.name = f_.name;
  f.ownerName = f_.ownerName;
  f.inviteCode = f_.inviteCode;
  f.myRole = f_.myRole;
  f.isPublic = f_.isPublic;
  f.boosted = f_.boosted;
  f.boostCount = f_.boostCount;
  f.boostLevel = f_.boostLevel;
  f.description = f_.description;
  f.systemChannel = f_.systemChannel;
  f.afkChannel = f_.afkChannel;
  f.iconUrl = f_.iconUrl;
  f.bannerUrl = f_.bannerUrl;
  f.memberCount = f_.memberCount;
  f.onlineCount = f_.onlineCount;
  f.afkTimeout = f_.afkTimeout;
  f.rules = f_.rules;
  f.screeningEnabled = f_.screeningEnabled;
  f.screeningPending = f_.screeningPending;
  f.verificationLevel = f_.verificationLevel;
  f.minAccountAgeHours = f_.minAccountAgeHours;
  f.channels.reserve(f_.channels.size());
  // Each channel is converted on its own and appended in turn, so the entity keeps the model's
  // channel order.
  for (const auto& c : f_.channels) f.channels.append(c.toEntity());
  return Guild(std::move(f));
}

QString GuildModel::toString() const { return describeGuildFields(QStringLiteral("GuildModel"), f_); }

// Both overloads hash the fields, the one member that the defaulted operator== compares, so the
// two stay in step: equal models have to hash alike to work as keys in QHash or QSet. A data
// member added to a model beside `f_` would join the comparison but not the hash.
size_t qHash(const GuildChannelModel& m, size_t seed) { return qHash(m.fields(), seed); }
size_t qHash(const GuildModel& m, size_t seed) { return qHash(m.fields(), seed); }

}  // namespace tavrune
