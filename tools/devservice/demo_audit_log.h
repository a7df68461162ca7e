#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QString>

namespace tavrune::devservice {

// The guilds' audit logs, newest entry first: every route that changes a
// guild the way its managers answer for (roles, banned words, webhooks,
// events) records who did what to what.
class DemoAuditLog : public QObject {
  Q_OBJECT
 public:
  static DemoAuditLog& of(testing::FakeService& service);

  // An entry {"actor", "action", "target", "at"} at the head of the guild's log, stamped now.
  void record(const QString& guildId, const QString& actor, const QString& action, const QString& target);
  // Entries from before the service started, behind those recorded since.
  void seed(const QString& guildId, const QJsonArray& older);
  QJsonArray entries(const QString& guildId) const { return logs_.value(guildId); }

 private:
  explicit DemoAuditLog(testing::FakeService& service);

  QHash<QString, QJsonArray> logs_;
};

}  // namespace tavrune::devservice
