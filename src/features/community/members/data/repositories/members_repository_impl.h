/*
 * Declares the repository that carries out member moderation through the remote data source. Its
 * methods match the interface one to one and keep no state between calls.
 */
#pragma once

#include "features/community/members/domain/repositories/members_repository.h"

#include <memory>

namespace tavrune {

// A forward declaration is enough for the shared pointer below and keeps the data source's header
// out of this one.
class MembersRemoteDataSource;

class MembersRepositoryImpl : public MembersRepository {
 public:
  explicit MembersRepositoryImpl(std::shared_ptr<MembersRemoteDataSource> remote);

  QCoro::Task<VoidResult> timeout(QString guildId, QString username, int minutes) override;
  QCoro::Task<VoidResult> ban(QString guildId, QString username, QString reason) override;
  QCoro::Task<VoidResult> unban(QString guildId, QString username) override;
  QCoro::Task<VoidResult> kick(QString guildId, QString username) override;
  QCoro::Task<VoidResult> setRole(QString guildId, QString username, QString role) override;
  QCoro::Task<VoidResult> setNickname(QString guildId, QString nickname) override;
  QCoro::Task<VoidResult> transferOwnership(QString guildId, QString username) override;

 private:
  // Shared, because the calls under way hold it as well.
  std::shared_ptr<MembersRemoteDataSource> remote_;
};

}  // namespace tavrune
