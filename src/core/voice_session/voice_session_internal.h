#pragma once

#include "core/error/ignore_errors.h"
#include "core/network/http_client.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_remote_data_source.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

// Helpers shared by the files of VoiceSession.
namespace tavrune::voice_detail {

inline QString errorTextOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TransportError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// Built outside the coroutines: GCC 12 miscompiles braced lists kept in a
// coroutine frame.
inline QUrlQuery channelQuery(const QString& channelId) { return QUrlQuery{{QStringLiteral("channel"), channelId}}; }
inline QJsonObject channelBody(const QString& channelId) { return QJsonObject{{"channel", channelId}}; }

// Stops a timer at once (a deferred delete may come late) and forgets it.
inline void dropTimer(QPointer<Timer>& timer) {
  if (timer) {
    timer->stop();
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
  }
  timer.clear();
}

using tavrune::ignoreErrors;

// A POST whose status nobody reads; the source keeps the client alive.
inline QCoro::Task<> postIgnoringOutcome(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  if (!client) co_return;
  VoiceRemoteDataSource source(std::move(client));
  try {
    co_await source.post(std::move(path), std::move(body));
  } catch (...) {
  }
}

}  // namespace tavrune::voice_detail
