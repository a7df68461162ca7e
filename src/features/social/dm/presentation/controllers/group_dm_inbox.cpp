#include "features/social/dm/presentation/controllers/group_dm_inbox.h"

#include "features/social/dm/dm_providers.h"
#include "features/social/dm/presentation/controllers/group_dm_controller.h"

namespace tavrune {

GroupDmInbox::GroupDmInbox(ProviderContainer& container) : container_(&container) {}

QCoro::Task<> GroupDmInbox::reload() {
  if (!container_) co_return;
  QPointer<GroupDmInbox> self(this);
  auto groups = container_->read(groupDmControllerProvider);
  QCoro::Task<Result<QList<GroupDm>>> request = groups->getGroups();
  const Result<QList<GroupDm>> result = co_await request;
  if (!self || result.isLeft()) co_return;
  groups_ = result.value();
  Q_EMIT changed();
}

}  // namespace tavrune
