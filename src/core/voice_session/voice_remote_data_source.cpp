#include "core/voice_session/voice_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"

#include <stdexcept>

namespace tavrune {

namespace {

QJsonObject replyObjectOf(const HttpResponse& response) {
  return json::parseObject(response.body).value_or(QJsonObject());
}

}  // namespace

QCoro::Task<int> VoiceRemoteDataSource::post(QString path, QJsonObject body) {
  if (!client_) throw std::runtime_error("no HTTP client");
  try {
    const HttpResponse response = co_await client_->postJson(std::move(path), std::move(body));
    co_return response.status;
  } catch (const TransportError& e) {
    if (e.isTimeout()) co_return 408;
    throw;
  }
}

QCoro::Task<VoiceJsonReply> VoiceRemoteDataSource::getJson(QString path, QUrlQuery query) {
  VoiceJsonReply reply;
  if (!client_) co_return reply;
  try {
    const HttpResponse response = co_await client_->get(std::move(path), std::move(query));
    reply.status = response.status;
    reply.json = replyObjectOf(response);
  } catch (const TransportError&) {
    reply = VoiceJsonReply();
  }
  co_return reply;
}

QCoro::Task<VoiceJsonReply> VoiceRemoteDataSource::postJson(QJsonObject body) {
  if (!client_) throw std::runtime_error("no HTTP client");
  VoiceJsonReply reply;
  try {
    const HttpResponse response = co_await client_->postJson(QStringLiteral("/voice/activity/start"), std::move(body));
    reply.status = response.status;
    reply.json = replyObjectOf(response);
  } catch (const TransportError& e) {
    if (!e.isTimeout()) throw;
    reply.status = 408;
  }
  co_return reply;
}

}  // namespace tavrune
