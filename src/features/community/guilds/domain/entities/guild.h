/*
 * Defines what a guild is: a plain record of fields, and the read-only Guild value wrapped around
 * it. The record is a template over the channel type, so comparison, hashing and description are
 * written once and serve both the entity and its JSON model. Guild adds the role tests and hands
 * out its record through fields(), which qHash and toString() work from. A new field must be added
 * to the record, the hash and the description; the defaulted comparison picks it up by itself.
 */
#pragma once

#include "features/community/guilds/domain/entities/guild_channel.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrune {

// The fields of a guild, shared by the entity (channels as GuildChannel) and
// its JSON model (channels as GuildChannelModel). Defaults are those of a
// missing JSON key and of a guild built from an id alone.
// `public` is a C++ keyword, hence `isPublic`.
template <typename Channel>
struct GuildFieldsOf {
  QString id;
  QString name;
  QString ownerName;  // JSON "ownerId"
  QString inviteCode;
  // Empty by default, so a guild built from an id alone gives false for both canManage() and
  // isOwner().
  QString myRole;  // "owner", "admin" or "member"
  bool isPublic = false;
  bool boosted = false;
  int boostCount = 0;
  int boostLevel = 0;
  QString description;
  QString systemChannel;
  QString afkChannel;
  QString iconUrl;
  QString bannerUrl;
  int memberCount = 0;
  int onlineCount = 0;
  int afkTimeout = 5;  // minutes
  QString rules;
  bool screeningEnabled = false;
  // While true, composerLockReason() locks the composer in the guild's channels, whatever the
  // role.
  bool screeningPending = false;
  int verificationLevel = 0;
  int minAccountAgeHours = 0;
  // Channel must offer operator== for the comparison, a seeded qHash for the hash and toString()
  // for the description.
  QList<Channel> channels;

  // Compares the channel list too, element by element and in order. Two snapshots that differ only
  // in onlineCount are unequal.
  bool operator==(const GuildFieldsOf&) const = default;
};

using GuildFields = GuildFieldsOf<GuildChannel>;

// A guild as the whole client sees it. An immutable value.
class Guild {
 public:
  using Fields = GuildFields;

  // The empty id: the settings page's fallback guild.
  Guild() = default;
  // A guild known only by its id; every other field takes its default.
  explicit Guild(QString id) { f_.id = std::move(id); }
  // Also the way to make a changed guild: copy fields(), edit the copy and pass it here, since
  // Guild has no copyWith.
  explicit Guild(Fields fields) : f_(std::move(fields)) {}

  // The reference-returning accessors point into this object, so copy the value before a temporary
  // Guild goes away.
  const QString& id() const { return f_.id; }
  const QString& name() const { return f_.name; }
  const QString& ownerName() const { return f_.ownerName; }
  const QString& inviteCode() const { return f_.inviteCode; }
  const QString& myRole() const { return f_.myRole; }
  bool isPublic() const { return f_.isPublic; }
  bool boosted() const { return f_.boosted; }
  int boostCount() const { return f_.boostCount; }
  int boostLevel() const { return f_.boostLevel; }
  const QString& description() const { return f_.description; }
  const QString& systemChannel() const { return f_.systemChannel; }
  const QString& afkChannel() const { return f_.afkChannel; }
  const QString& iconUrl() const { return f_.iconUrl; }
  const QString& bannerUrl() const { return f_.bannerUrl; }
  int memberCount() const { return f_.memberCount; }
  int onlineCount() const { return f_.onlineCount; }
  int afkTimeout() const { return f_.afkTimeout; }
  const QString& rules() const { return f_.rules; }
  bool screeningEnabled() const { return f_.screeningEnabled; }
  bool screeningPending() const { return f_.screeningPending; }
  int verificationLevel() const { return f_.verificationLevel; }
  int minAccountAgeHours() const { return f_.minAccountAgeHours; }
  const QList<GuildChannel>& channels() const { return f_.channels; }
  const Fields& fields() const { return f_; }

  // Exact, case-sensitive role tests.
  bool canManage() const;
  // Narrower than canManage(): an "admin" manages the guild but does not own it.
  bool isOwner() const;

  bool operator==(const Guild&) const = default;
  QString toString() const;

 private:
  // No method changes this after construction; only assigning a whole Guild replaces it.
  Fields f_;
};

// Hashes the same fields that operator== compares, so equal records get equal hashes. Each step
// takes the previous result as its seed, which makes all three parts count.
template <typename Channel>
size_t qHash(const GuildFieldsOf<Channel>& f, size_t seed = 0) {
  seed = qHashMulti(seed, f.id, f.name, f.ownerName, f.inviteCode, f.myRole, f.isPublic, f.boosted, f.boostCount,
                    f.boostLevel, f.description, f.systemChannel, f.afkChannel, f.iconUrl, f.bannerUrl);
  seed = qHashMulti(seed, f.memberCount, f.onlineCount, f.afkTimeout, f.rules, f.screeningEnabled, f.screeningPending,
                    f.verificationLevel, f.minAccountAgeHours);
  // The range hash depends on order, as list equality does. An empty channel list leaves the seed
  // as it is.
  return qHashRange(f.channels.begin(), f.channels.end(), seed);
}

size_t qHash(const Guild& g, size_t seed = 0);

// "Name(id: ..., name: ..., ..., channels: [...])" for logs.
template <typename Channel>
QString describeGuildFields(const QString& className, const GuildFieldsOf<Channel>& f) {
  QStringList channels;
  // Each channel describes itself, so the output shows whichever channel type the record holds.
  for (const auto& c : f.channels) channels << c.toString();
  const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  const QStringList parts{
      QStringLiteral("id: ") + f.id,
      QStringLiteral("name: ") + f.name,
      QStringLiteral("ownerName: ") + f.ownerName,
      QStringLiteral("inviteCode: ") + f.inviteCode,
      QStringLiteral("myRole: ") + f.myRole,
      QStringLiteral("public: ") + flag(f.isPublic),
      QStringLiteral("boosted: ") + flag(f.boosted),
      QStringLiteral("boostCount: ") + QString::number(f.boostCount),
      QStringLiteral("boostLevel: ") + QString::number(f.boostLevel),
      QStringLiteral("description: ") + f.description,
      QStringLiteral("systemChannel: ") + f.systemChannel,
      QStringLiteral("afkChannel: ") + f.afkChannel,
      QStringLiteral("iconUrl: ") + f.iconUrl,
      QStringLiteral("bannerUrl: ") + f.bannerUrl,
      QStringLiteral("memberCount: ") + QString::number(f.memberCount),
      QStringLiteral("onlineCount: ") + QString::number(f.onlineCount),
      QStringLiteral("afkTimeout: ") + QString::number(f.afkTimeout),
      QStringLiteral("rules: ") + f.rules,
      QStringLiteral("screeningEnabled: ") + flag(f.screeningEnabled),
      QStringLiteral("screeningPending: ") + flag(f.screeningPending),
      QStringLiteral("verificationLevel: ") + QString::number(f.verificationLevel),
      QStringLiteral("minAccountAgeHours: ") + QString::number(f.minAccountAgeHours),
      QStringLiteral("channels: [") + channels.join(QStringLiteral(", ")) + QLatin1Char(']'),
  };
  // For Guild("g1") this gives "Guild(id: g1, name: , ..., afkTimeout: 5, ..., channels: [])".
  // Values are not quoted, so the text is for reading and not for parsing back.
  return className + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace tavrune
