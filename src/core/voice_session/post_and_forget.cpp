/*
 * Wraps one POST in a coroutine that ends quietly with no client, on a failure or after a reply.
 */
#include "core/voice_session/post_and_forget.h"

namespace tavrune {

QCoro::Task<> postAndForget(std::shared_ptr<HttpClient> client, QString path, QJsonObject body,
                            RequestOptions options) {
  if (!client) co_return;
  try {
    co_await client->postJson(std::move(path), std::move(body), std::move(options));
  } catch (...) {
  }
}

}  // namespace tavrune
