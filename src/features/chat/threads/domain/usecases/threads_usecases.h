#pragma once

#include "core/usecases/usecase.h"
#include "features/chat/threads/domain/repositories/threads_repository.h"

#include <memory>
#include <optional>

namespace tavrune {

struct CreateThreadParams {
  QString channelId;
  QString title;
  QString body;
};
struct ArchiveThreadParams {
  QString threadId;
  bool archived = false;
};
struct ForumPostsParams {
  QString channelId;
  QString sort;
  std::optional<QString> tagId;
};
struct SetPostTagsParams {
  QString threadId;
  QStringList tagIds;
};
struct PinPostParams {
  QString threadId;
  bool pinned = false;
};
struct CreateTagParams {
  QString channelId;
  QString name;
  QString emoji;
};

// Another feature has a report parameter class of the same name.
namespace threads {
struct ReportParams {
  QString reportedUsername;
  QString category;
  QString description;
};
}  // namespace threads

template <typename T, typename Params>
class ThreadsUseCase : public UseCase<T, Params> {
 public:
  explicit ThreadsUseCase(std::shared_ptr<ThreadsRepository> repository) : repository_(std::move(repository)) {}

 protected:
  std::shared_ptr<ThreadsRepository> repository_;
};

class GetThreads final : public ThreadsUseCase<QList<ThreadSummary>, QString> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<QList<ThreadSummary>>> call(QString p) override { return repository_->getThreads(p); }
};

class CreateThread final : public ThreadsUseCase<PostJsonResult, CreateThreadParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(CreateThreadParams p) override { return repository_->createThread(p.channelId, p.title, p.body); }
};

class ArchiveThread final : public ThreadsUseCase<int, ArchiveThreadParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(ArchiveThreadParams p) override { return repository_->archiveThread(p.threadId, p.archived); }
};

class GetThreadMessages final : public ThreadsUseCase<QList<QJsonObject>, QString> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<QList<QJsonObject>>> call(QString p) override { return repository_->getThreadMessages(p); }
};

class SendThreadMessage final : public ThreadsUseCase<int, QJsonObject> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(QJsonObject p) override { return repository_->sendThreadMessage(p); }
};

class GetForumPosts final : public ThreadsUseCase<QJsonObject, ForumPostsParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<QJsonObject>> call(ForumPostsParams p) override { return repository_->getForumPosts(p.channelId, p.sort, p.tagId); }
};

class CreateForumPost final : public ThreadsUseCase<PostJsonResult, QJsonObject> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(QJsonObject p) override { return repository_->createForumPost(p); }
};

class PinPost final : public ThreadsUseCase<int, PinPostParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(PinPostParams p) override { return repository_->pinPost(p.threadId, p.pinned); }
};

class SetPostTags final : public ThreadsUseCase<int, SetPostTagsParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(SetPostTagsParams p) override { return repository_->setPostTags(p.threadId, p.tagIds); }
};

class CreateTag final : public ThreadsUseCase<int, CreateTagParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(CreateTagParams p) override { return repository_->createTag(p.channelId, p.name, p.emoji); }
};

class DeleteTag final : public ThreadsUseCase<int, QString> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(QString p) override { return repository_->deleteTag(p); }
};

class Report final : public ThreadsUseCase<int, threads::ReportParams> {
 public:
  using ThreadsUseCase::ThreadsUseCase;
  QCoro::Task<Result<int>> call(threads::ReportParams p) override { return repository_->report(p.reportedUsername, p.category, p.description); }
};

}  // namespace tavrune
