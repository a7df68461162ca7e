#pragma once

#include "core/error/result.h"
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// One JSON POST per guild setting; throws ServerException or
// NetworkException. The guild id travels as "guild" for public, rules,
// safety and screening and as "guildId" for the rest: the service expects
// exactly these keys.
class GuildSettingsRemoteDataSource final {
 public:
  explicit GuildSettingsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<Unit> rename(QString guildId, QString name);
  QCoro::Task<Unit> setDescription(QString guildId, QString description);
  QCoro::Task<Unit> setImage(QString guildId, std::optional<QString> iconUrl, std::optional<QString> bannerUrl);
  QCoro::Task<Unit> setVanity(QString guildId, QString code);
  QCoro::Task<Unit> setPublic(QString guildId, bool isPublic);
  QCoro::Task<Unit> setRules(QString guildId, QString rules, bool screeningEnabled);
  QCoro::Task<Unit> setSafety(QString guildId, qint64 verificationLevel, qint64 minAccountAgeHours);
  QCoro::Task<Unit> acceptScreening(QString guildId);
  QCoro::Task<Unit> createInvite(QString guildId, qint64 maxUses, qint64 expiresInMinutes);
  QCoro::Task<Unit> revokeInvite(QString code);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
