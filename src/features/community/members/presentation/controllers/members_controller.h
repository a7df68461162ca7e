#pragma once

#include "core/di/provider_container.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The moderation of one member. No state of its own: each operation stands
// alone and answers whether it succeeded; the failure itself is not passed on
// (the administration pages show a short error).
class MembersController : public QObject {
  Q_OBJECT
 public:
  explicit MembersController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<bool> timeout(QString guildId, int minutes, QString username);
  QCoro::Task<bool> ban(QString guildId, QString reason, QString username);
  QCoro::Task<bool> unban(QString guildId, QString username);
  QCoro::Task<bool> kick(QString guildId, QString username);
  QCoro::Task<bool> setRole(QString guildId, QString role, QString username);
  QCoro::Task<bool> setNickname(QString guildId, QString nickname);
  QCoro::Task<bool> transferOwnership(QString guildId, QString username);

 private:
  ProviderContainer& container_;
};

}  // namespace tavrune
