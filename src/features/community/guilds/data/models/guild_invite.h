#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// One item of the invites list of a guild.
class GuildInvite {
 public:
  // Throws JsonTypeError when "maxUses" or "uses" is present but not a number,
  // which fails the whole invites load.
  static GuildInvite fromJson(const QJsonObject& json);

  const QString& code() const { return code_; }
  // Empty: the invite does not expire.
  const QString& expiresAt() const { return expiresAt_; }
  // 0: no limit.
  int maxUses() const { return maxUses_; }
  int uses() const { return uses_; }

 private:
  GuildInvite() = default;
  QString code_;
  QString expiresAt_;
  int maxUses_ = 0;
  int uses_ = 0;
};

}  // namespace tavrune
