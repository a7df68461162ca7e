#include "demo_audit_log.h"

#include <QDateTime>
#include <QJsonObject>

namespace tavrune::devservice {

namespace {

const QString kAuditLogName = QStringLiteral("demo-audit-log");

}  // namespace

DemoAuditLog::DemoAuditLog(testing::FakeService& service) : QObject(&service) { setObjectName(kAuditLogName); }

DemoAuditLog& DemoAuditLog::of(testing::FakeService& service) {
  if (auto* log = service.findChild<DemoAuditLog*>(kAuditLogName, Qt::FindDirectChildrenOnly)) return *log;
  return *new DemoAuditLog(service);
}

void DemoAuditLog::record(const QString& guildId, const QString& actor, const QString& action, const QString& target) {
  const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  logs_[guildId].prepend(QJsonObject{{"actor", actor}, {"action", action}, {"target", target}, {"at", at}});
}

void DemoAuditLog::seed(const QString& guildId, const QJsonArray& older) {
  QJsonArray& log = logs_[guildId];
  for (const QJsonValue& entry : older) log.append(entry);
}

}  // namespace tavrune::devservice
