#pragma once

#include "core/network/http_client.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace tavrune {

// The default error text of the request functions and most data sources
// ("İşlem başarısız" in Turkish), read from the translation table in the
// language in use each time it becomes a text, so a failure without a message
// of its own never shows Turkish to an English reader.
struct DefaultFailText {
  operator QString() const;  // NOLINT(google-explicit-constructor): used wherever a QString is
};
inline constexpr DefaultFailText kDefaultFailText{};

// The message of a NetworkException whose transport error has none ("Network
// error"), in the language in use.
QString networkErrorText();

// A reply field of the wrong type ("error" that is not a text, a list member
// that is not a list): not a transport or HTTP failure, so it passes up as an
// unexpected error.
class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PostJsonResult {
  QJsonObject json;
  int status = 0;
};

// Reading functions: 200..299 gives the value; any other status (0 for none)
// throws ServerException; a transport problem throws NetworkException.
QCoro::Task<QList<QJsonObject>> dioGetList(HttpClient& client, QString path, QString key, QUrlQuery query = {});
QCoro::Task<QJsonObject> dioGetMap(HttpClient& client, QString path, QUrlQuery query = {});
QCoro::Task<QStringList> dioGetStringList(HttpClient& client, QString path, QString key, QUrlQuery query = {});

// Posting functions: every status is returned; the three time-outs give 408;
// other transport errors pass through as TransportError.
QCoro::Task<PostJsonResult> dioPostJson(HttpClient& client, QString path, QJsonObject body);
QCoro::Task<int> dioPostStatus(HttpClient& client, QString path, QJsonObject body);

// The throwing-style check shared by data sources: passes 200..299 and
// otherwise throws ServerException with the body's "error" text or
// `defaultText`.
void throwUnlessOk(const HttpResponse& response, const QString& defaultText = kDefaultFailText);

// GET that turns a transport problem into NetworkException with the client's
// message (else networkErrorText()). HTTP statuses are returned, not thrown.
QCoro::Task<HttpResponse> getOrThrowNetwork(HttpClient& client, QString path, QUrlQuery query = {},
                                            RequestOptions options = {});

// NetworkException for a transport problem, with the client's message.
[[noreturn]] void throwNetwork(const TransportError& error);

}  // namespace tavrune
