#pragma once

#include "core/error/result.h"
#include "features/admin/moderation/domain/entities/moderation_entry.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Automod lists, the audit log, reports and ban appeals; throws
// ServerException or NetworkException.
class ModerationRemoteDataSource final {
 public:
  explicit ModerationRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<AutomodRule>> getAutomodRules(QString guildId);
  QCoro::Task<Unit> addAutomodRule(QString guildId, QString keyword);
  QCoro::Task<Unit> removeAutomodRule(qint64 ruleId);
  QCoro::Task<QList<AuditEntry>> getAuditLog(QString guildId);
  QCoro::Task<Unit> report(QString reportedUsername, QString category, QString description,
                           QString channelId);
  QCoro::Task<Unit> submitAppeal(QString username, QString email, QString message);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
