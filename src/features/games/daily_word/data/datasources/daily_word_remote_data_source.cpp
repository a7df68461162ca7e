/*
 * Talks to the daily word endpoint over the shared HTTP client and turns the JSON replies into a
 * status or a streak count.
 */
#include "features/games/daily_word/data/datasources/daily_word_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/post_or_throw.h"
#include "core/network/shared_client_requests.h"

#include <QJsonDocument>

#include <cmath>

namespace tavrune {

QCoro::Task<DailyWordStatus> DailyWordRemoteDataSource::getDaily() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/word/daily"));
  const QJsonObject reply = co_await request;
  co_return DailyWordStatus::fromJson(reply);
}

QCoro::Task<int> DailyWordRemoteDataSource::submitResult(int guesses, bool solved) {
  // Four guesses and a win are sent as {"guesses": 4, "solved": true}.
  const QJsonObject body{{QStringLiteral("guesses"), guesses}, {QStringLiteral("solved"), solved}};
  QCoro::Task<HttpResponse> request = postOrThrowReply(client_, QStringLiteral("/word/daily"), body);
  const HttpResponse r = co_await request;
  const QJsonValue streak = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("streak"));
  // A body that is not JSON, or has no number under "streak", counts as 0 rather than as an error.
  co_return json::intNumber(streak).value_or(0);
}

}  // namespace tavrune
