#include "features/account/assistant/data/ai_workbench_requests.h"

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

namespace {

QCoro::Task<PostJsonResult> aiWorkbenchSend(QByteArray method, QString path, QJsonObject body) {
  const std::shared_ptr<HttpClient> client = appContainer().read(dioProvider);
  try {
    HttpResponse r;
    if (method == "GET") {
      QCoro::Task<HttpResponse> request = client->get(path);
      r = co_await std::move(request);
    } else if (method == "POST") {
      QCoro::Task<HttpResponse> request = client->postJson(path, body);
      r = co_await std::move(request);
    } else {
      QCoro::Task<HttpResponse> request = client->send(method, path, {}, {}, {});
      r = co_await std::move(request);
    }
    co_return PostJsonResult{json::parseObject(r.body).value_or(QJsonObject{}), r.status};
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
}

}  // namespace

QCoro::Task<PostJsonResult> fetchAiKeyStatus() { return aiWorkbenchSend("GET", QStringLiteral("/ai/key"), {}); }

QCoro::Task<PostJsonResult> storeAiKey(QString key) {
  return aiWorkbenchSend("POST", QStringLiteral("/ai/key"), QJsonObject{{QStringLiteral("key"), key}});
}

QCoro::Task<PostJsonResult> removeAiKey() { return aiWorkbenchSend("DELETE", QStringLiteral("/ai/key"), {}); }

QCoro::Task<PostJsonResult> runAiTool(QString tool, QJsonObject body) {
  return aiWorkbenchSend("POST", QStringLiteral("/ai/") + tool, body);
}

}  // namespace tavrune
