#include "features/home/shell/presentation/controllers/discover_controller.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include <QPointer>

#include <optional>

namespace tavrune {

DiscoverController::DiscoverController(ProviderContainer* container, QObject* parent)
    : QObject(parent), container_(container) {}

QCoro::Task<> DiscoverController::load(QString query) {
  QPointer<DiscoverController> self(this);
  const int serial = ++loadSerial_;
  loading_ = true;
  loadFailed_ = false;
  Q_EMIT changed();
  std::optional<QList<QJsonObject>> found;
  if (container_) {
    auto controller = container_->read(guildsControllerProvider);
    try {
      QCoro::Task<QList<QJsonObject>> request = controller->discover(query.trimmed());
      found = co_await request;
    } catch (...) {
      found.reset();
    }
  }
  // A search typed while an older one ran: only the newest answer counts.
  if (!self || serial != loadSerial_) co_return;
  if (found) {
    results_ = *found;
  } else {
    loadFailed_ = true;
  }
  loading_ = false;
  Q_EMIT changed();
}

QCoro::Task<> DiscoverController::join(QString inviteCode) {
  if (joining_ || !container_) co_return;
  QPointer<DiscoverController> self(this);
  joining_ = true;
  Q_EMIT changed();
  auto controller = container_->read(guildsControllerProvider);
  bool ok = false;
  try {
    QCoro::Task<QString> request = controller->join(inviteCode);
    co_await request;
    ok = true;
  } catch (...) {
    ok = false;
  }
  if (!self) co_return;
  joining_ = false;
  Q_EMIT changed();
  if (ok) {
    Q_EMIT joined();
  } else {
    Q_EMIT snackRequested(L10n::t(QStringLiteral("bad_invite")));
  }
}

}  // namespace tavrune
