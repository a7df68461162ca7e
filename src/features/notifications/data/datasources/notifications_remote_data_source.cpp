/*
 * Reads and saves notification settings over HTTP and turns failures into plain values. Readers
 * answer an empty object, and writers answer false or status 0, when no reply arrives. Only
 * TransportError is caught; any other exception reaches the awaiting caller.
 */
#include "features/notifications/data/datasources/notifications_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"

#include <QJsonArray>

namespace tavrune {

// A status other than 200, a body that isn't a JSON object and a missing reply all give the same
// empty object, so a caller can't tell them from an empty record.
QCoro::Task<QJsonObject> NotificationsRemoteDataSourceImpl::getPrefs() {
  try {
    const HttpResponse r = co_await client_->get(QStringLiteral("/notifications/prefs"));
    if (r.status != 200) co_return QJsonObject{};
    co_return json::parseObject(r.body).value_or(QJsonObject{});
  } catch (const TransportError&) {
    co_return QJsonObject{};
  }
}

QCoro::Task<bool> NotificationsRemoteDataSourceImpl::savePrefs(QJsonObject record) {
  try {
    // Only exactly 200 counts as saved; a 204 would answer false.
    co_return co_await dioPostStatus(*client_, QStringLiteral("/notifications/prefs"), record) == 200;
  } catch (const TransportError&) {
    co_return false;
  }
}

QCoro::Task<bool> NotificationsRemoteDataSourceImpl::saveKeywords(QStringList keywords) {
  // Built outside the co_await: g++ 12 rejects brace lists inside one.
  QJsonObject body;
  // Order and duplicates are kept, and an empty list is sent as an empty array, not left out.
  body.insert(QStringLiteral("keywords"), QJsonArray::fromStringList(keywords));
  try {
    co_return co_await dioPostStatus(*client_, QStringLiteral("/notifications/keywords"), body) == 200;
  } catch (const TransportError&) {
    co_return false;
  }
}

QCoro::Task<QJsonObject> NotificationsRemoteDataSourceImpl::getQuietHours() {
  try {
    const HttpResponse r = co_await client_->get(QStringLiteral("/notifications/quiet"));
    if (r.status != 200) co_return QJsonObject{};
    co_return json::parseObject(r.body).value_or(QJsonObject{});
  } catch (const TransportError&) {
    co_return QJsonObject{};
  }
}

// Answers the raw status, unlike the other two writers, so the caller must compare it itself. The
// hours go out as given: a start of 22 with an end of 7 is passed on unchanged.
QCoro::Task<int> NotificationsRemoteDataSourceImpl::saveQuietHours(bool enabled, int start, int end, QString tz) {
  QJsonObject body;
  body.insert(QStringLiteral("enabled"), enabled);
  body.insert(QStringLiteral("start"), start);
  body.insert(QStringLiteral("end"), end);
  body.insert(QStringLiteral("tz"), tz);
  try {
    co_return co_await dioPostStatus(*client_, QStringLiteral("/notifications/quiet"), body);
  } catch (const TransportError&) {
    // No reply at all: a failure like any refused status, never success.
    co_return 0;
  }
}

}  // namespace tavrune
