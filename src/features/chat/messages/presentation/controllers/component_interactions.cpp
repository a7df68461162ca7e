#include "features/chat/messages/presentation/controllers/component_interactions.h"

#include "core/app_kernel/server_error_text.h"
#include "core/json/json_read.h"
#include "core/di/provider_container.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"

#include <QPointer>

namespace tavrune {

QString ComponentInteractions::busyKey(qint64 messageId, const QString& customId) {
  return QString::number(messageId) + QLatin1Char('\n') + customId;
}

bool ComponentInteractions::isBusy(qint64 messageId, const QString& customId) const {
  return busy_.contains(busyKey(messageId, customId));
}

QSet<QString> ComponentInteractions::busyOf(qint64 messageId) const {
  QSet<QString> out;
  const QString prefix = QString::number(messageId) + QLatin1Char('\n');
  for (const QString& key : busy_) {
    if (key.startsWith(prefix)) out.insert(key.mid(prefix.size()));
  }
  return out;
}

void ComponentInteractions::setBusy(qint64 messageId, const QString& customId, bool busy) {
  if (busy) busy_.insert(busyKey(messageId, customId));
  else busy_.remove(busyKey(messageId, customId));
  emit busyChanged(messageId);
}

QCoro::Task<> ComponentInteractions::fire(qint64 messageId, QString customId, std::optional<QStringList> values) {
  if (customId.isEmpty() || isBusy(messageId, customId)) co_return;
  QPointer<ComponentInteractions> self(this);
  setBusy(messageId, customId, true);
  try {
    QCoro::Task<PostJsonResult> call =
        appContainer().read(developersControllerProvider)->invokeComponent(customId, messageId, values);
    const PostJsonResult reply = co_await call;
    if (!self) co_return;
    if (reply.status != 200) {
      emit failed(tServerError(json::text(reply.json.value(QLatin1StringView("error")))));
    } else {
      const QString interaction = json::text(reply.json.value(QLatin1StringView("id")));
      if (!interaction.isEmpty() && resolver_) {
        QCoro::Task<> following = resolver_(interaction);
        co_await std::move(following);
      }
    }
  } catch (...) {
    // The caller always sees a normal end; the component is usable again.
  }
  if (self) setBusy(messageId, customId, false);
}

}  // namespace tavrune
