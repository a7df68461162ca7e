/*
 * Builds the react, delete and edit calls for thread messages as closures that each post a small
 * JSON body and yield the HTTP status as an int. They share one helper, in which a missing app
 * container or an exception from the post becomes 0.
 */
#include "features/threads/presentation/controllers/thread_message_ops.h"

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"

#include <QJsonObject>

namespace tavrune {

namespace {

// Statuses for every reply and time-out; any other transport failure is 0.
QCoro::Task<int> threadOpsPost(QString path, QJsonObject body) {
  if (!hasAppContainer()) co_return 0;
  // Held in the coroutine frame, so the client stays alive across the await.
  std::shared_ptr<HttpClient> client = appContainer().read(dioProvider);
  try {
    co_return co_await dioPostStatus(*client, path, body);
  } catch (...) {
    co_return 0;
  }
}

}  // namespace

ThreadMessageOps restThreadMessageOps() {
  ThreadMessageOps ops;
  ops.react = [](QString emoji, qint64 id) {
    return threadOpsPost(QStringLiteral("/messages/react"), {{"messageId", QJsonValue(id)}, {"emoji", emoji}});
  };
  ops.deleteMessage = [](qint64 id) {
    return threadOpsPost(QStringLiteral("/messages/delete"), {{"messageId", QJsonValue(id)}});
  };
  ops.edit = [](qint64 id, QString text) {
    return threadOpsPost(QStringLiteral("/messages/edit"), {{"messageId", QJsonValue(id)}, {"text", text}});
  };
  return ops;
}

}  // namespace tavrune
