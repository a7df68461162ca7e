/*
 * Sorts channels into families by their kind text, and makes changed copies, hashes and log text
 * from the shared field record. The kind tests overlap, so code that branches on them must ask for
 * the narrower kind first. The entity's own hash and toString() only forward to the functions that
 * take the record.
 */
#include "features/community/guilds/domain/entities/guild_channel.h"

#include <QHashFunctions>

namespace tavrune {

// A "stage" channel is voice as well as stage, so isVoice() alone does not tell them apart. In the
// same way an "announcement" is also text, while a "forum" is neither voice nor text.
bool GuildChannel::isVoice() const { return f_.kind == u"voice" || f_.kind == u"stage"; }
bool GuildChannel::isText() const { return f_.kind == u"text" || f_.kind == u"announcement"; }
bool GuildChannel::isAnnouncement() const { return f_.kind == u"announcement"; }
bool GuildChannel::isForum() const { return f_.kind == u"forum"; }
bool GuildChannel::isStage() const { return f_.kind == u"stage"; }

// An unset optional keeps the old value, while a set one wins even when empty: parentId =
// QString() clears the parent. Changing only kind from "text" to "stage" leaves maxUsers as it
// was.
GuildChannel GuildChannel::copyWith(const Changes& changes) const {
  Fields f = f_;
  if (changes.name) f.name = *changes.name;
  if (changes.kind) f.kind = *changes.kind;
  if (changes.maxUsers) f.maxUsers = *changes.maxUsers;
  if (changes.parentId) f.parentId = *changes.parentId;
  if (changes.topic) f.topic = *changes.topic;
  if (changes.isPrivate) f.isPrivate = *changes.isPrivate;
  if (changes.locked) f.locked = *changes.locked;
  if (changes.jtc) f.jtc = *changes.jtc;
  return GuildChannel(std::move(f));
}

QString GuildChannel::toString() const { return describeChannelFields(QStringLiteral("GuildChannel"), f_); }

// Covers each field that operator== compares, so equal records hash alike; keep the two in step
// when adding a field. The order of participants counts in both.
size_t qHash(const GuildChannelFields& f, size_t seed) {
  seed = qHashMulti(seed, f.id, f.name, f.kind, f.maxUsers, f.category, f.parentId, f.topic, f.unread, f.isPrivate,
                    f.locked, f.mentions, f.hasOverwrites, f.jtc, f.status);
  return qHashRange(f.participants.begin(), f.participants.end(), seed);
}

size_t qHash(const GuildChannel& c, size_t seed) { return qHash(c.fields(), seed); }

QString describeChannelFields(const QString& className, const GuildChannelFields& f) {
  const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  const QStringList parts{
      QStringLiteral("id: ") + f.id,
      QStringLiteral("name: ") + f.name,
      QStringLiteral("kind: ") + f.kind,
      QStringLiteral("maxUsers: ") + QString::number(f.maxUsers),
      QStringLiteral("category: ") + f.category,
      QStringLiteral("parentId: ") + f.parentId,
      QStringLiteral("topic: ") + f.topic,
      QStringLiteral("unread: ") + flag(f.unread),
      QStringLiteral("private: ") + flag(f.isPrivate),
      QStringLiteral("locked: ") + flag(f.locked),
      QStringLiteral("mentions: ") + QString::number(f.mentions),
      QStringLiteral("hasOverwrites: ") + flag(f.hasOverwrites),
      QStringLiteral("jtc: ") + flag(f.jtc),
      QStringLiteral("status: ") + f.status,
      QStringLiteral("participants: [") + f.participants.join(QStringLiteral(", ")) + QLatin1Char(']'),
  };
  return className + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace tavrune
