#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// One permission overwrite of a channel. targetType is "everyone", "role" or
// "member"; targetId is empty, the role id in decimal, or the user name.
// allow and deny are permission bit sets (512, view channel, included).
struct PermissionOverwrite {
  QString targetType;
  QString targetId;
  qint64 allow = 0;
  qint64 deny = 0;

  // Throws JsonTypeError when "allow" or "deny" is present but not a number.
  static PermissionOverwrite fromJson(const QJsonObject& json);
};

// One channel that follows an announcement channel.
struct ChannelFollow {
  QString name;     // the following channel's name
  QString server;   // the guild that holds it
  QString channel;  // its id: the target of an unfollow

  static ChannelFollow fromJson(const QJsonObject& json);
};

// The three choices the overwrite editor offers per bit.
enum class OverwriteChoice { deny, inherit, allow };

// The allow and deny sets being edited for one target.
struct OverwriteBits {
  qint64 allow = 0;
  qint64 deny = 0;

  // Starts from the first overwrite read for the target (0 and 0 without one).
  static OverwriteBits startingFrom(const QList<PermissionOverwrite>& overwrites, const QString& targetType,
                                    const QString& targetId);

  OverwriteChoice choice(qint64 bit) const;
  // Allow sets the bit in allow and clears it in deny, deny the reverse,
  // inherit clears it in both: a bit is never in both sets.
  void choose(qint64 bit, OverwriteChoice choice);
};

}  // namespace tavrune
