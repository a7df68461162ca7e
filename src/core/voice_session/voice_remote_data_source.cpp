#include "core/voice_session/voice_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"

#include <stdexcept>

namespace tavrune {

// Each request copies the client into its own frame and never touches `this`
// after the first wait, so a data source released while a request is out
// leaves nothing dangling.

QCoro::Task<int> VoiceRemoteDataSource::post(QString path, QJsonObject body) {
  const std::shared_ptr<HttpClient> client = client_;
  if (!client) throw std::runtime_error("no HTTP client");
  QCoro::Task<int> request = dioPostStatus(*client, path, body);
  co_return co_await std::move(request);
}

QCoro::Task<VoiceJsonReply> VoiceRemoteDataSource::getJson(QString path, QUrlQuery query) {
  const std::shared_ptr<HttpClient> client = client_;
  VoiceJsonReply reply;
  if (!client) co_return reply;
  try {
    QCoro::Task<HttpResponse> request = client->get(path, query);
    const HttpResponse response = co_await std::move(request);
    reply.status = response.status;
    reply.json = json::parseObject(response.body).value_or(QJsonObject());
  } catch (const TransportError&) {
    // No answer at all, time-outs included: the callers read {} and 0 as
    // "the service said nothing".
    reply = VoiceJsonReply();
  }
  co_return reply;
}

QCoro::Task<VoiceJsonReply> VoiceRemoteDataSource::postJson(QJsonObject body) {
  const std::shared_ptr<HttpClient> client = client_;
  if (!client) throw std::runtime_error("no HTTP client");
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/voice/activity/start"), body);
  const PostJsonResult result = co_await std::move(request);
  co_return VoiceJsonReply{result.json, result.status};
}

}  // namespace tavrune
