/*
 * The interface between the member use cases and whatever carries them out. Callers read the
 * outcome from the awaited result and need no knowledge of requests or exceptions.
 */
#pragma once

#include "core/error/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// Member moderation as failure-or-empty results.
class MembersRepository {
 public:
  // Virtual, so an implementation can be destroyed through a pointer to this interface.
  virtual ~MembersRepository() = default;

  virtual QCoro::Task<VoidResult> timeout(QString guildId, QString username, int minutes) = 0;
  virtual QCoro::Task<VoidResult> ban(QString guildId, QString username, QString reason) = 0;
  virtual QCoro::Task<VoidResult> unban(QString guildId, QString username) = 0;
  virtual QCoro::Task<VoidResult> kick(QString guildId, QString username) = 0;
  virtual QCoro::Task<VoidResult> setRole(QString guildId, QString username, QString role) = 0;
  // Takes no username, unlike the other operations.
  virtual QCoro::Task<VoidResult> setNickname(QString guildId, QString nickname) = 0;
  virtual QCoro::Task<VoidResult> transferOwnership(QString guildId, QString username) = 0;
};

}  // namespace tavrune
