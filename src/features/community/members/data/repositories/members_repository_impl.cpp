/*
 * Puts a guard around each data source call, so callers get a failure as a result value in place
 * of an exception. Every method has the same shape: it wraps its arguments and the data source in
 * a lambda and returns the task of runGuarded<Unit>. A new operation should follow the same
 * pattern.
 */
#include "features/community/members/data/repositories/members_repository_impl.h"

#include "features/community/members/data/datasources/members_remote_data_source.h"

namespace tavrune {

// Each call hands the runner a plain lambda that owns a reference to the data
// source, so a request in flight keeps it alive even when the repository is
// released.

MembersRepositoryImpl::MembersRepositoryImpl(std::shared_ptr<MembersRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<VoidResult> MembersRepositoryImpl::timeout(QString guildId, QString username, int minutes) {
  // The arguments are captured by copy because this method is not a coroutine: its parameters are
  // gone once it returns, while the request may still be running. A capture by reference would
  // dangle.
  return runGuarded<Unit>(
      [remote = remote_, guildId, username, minutes] { return remote->timeout(guildId, username, minutes); });
}

QCoro::Task<VoidResult> MembersRepositoryImpl::ban(QString guildId, QString username, QString reason) {
  // The reason goes through unchanged, so an empty one also reaches the data source.
  return runGuarded<Unit>(
      [remote = remote_, guildId, username, reason] { return remote->ban(guildId, username, reason); });
}

QCoro::Task<VoidResult> MembersRepositoryImpl::unban(QString guildId, QString username) {
  return runGuarded<Unit>([remote = remote_, guildId, username] { return remote->unban(guildId, username); });
}

QCoro::Task<VoidResult> MembersRepositoryImpl::kick(QString guildId, QString username) {
  return runGuarded<Unit>([remote = remote_, guildId, username] { return remote->kick(guildId, username); });
}

QCoro::Task<VoidResult> MembersRepositoryImpl::setRole(QString guildId, QString username, QString role) {
  return runGuarded<Unit>(
      [remote = remote_, guildId, username, role] { return remote->setRole(guildId, username, role); });
}

QCoro::Task<VoidResult> MembersRepositoryImpl::setNickname(QString guildId, QString nickname) {
  // Only the guild and the new name are captured; there is no username to pass on.
  return runGuarded<Unit>([remote = remote_, guildId, nickname] { return remote->setNickname(guildId, nickname); });
}

QCoro::Task<VoidResult> MembersRepositoryImpl::transferOwnership(QString guildId, QString username) {
  return runGuarded<Unit>(
      [remote = remote_, guildId, username] { return remote->transferOwnership(guildId, username); });
}

}  // namespace tavrune
