#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The signed-in user's account endpoints. The two plain writes throw
// ServerException (with the reply's "error", else the empty text) or
// NetworkException; the posting calls return (reply, status) for every
// status, 408 for a time-out.
class AccountRemoteDataSource final {
 public:
  explicit AccountRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<Unit> changeEmail(QString newEmail, QString password);
  QCoro::Task<PostJsonResult> changePassword(QString oldPassword, QString newPassword);
  QCoro::Task<PostJsonResult> changeUsername(QString username);
  QCoro::Task<PostJsonResult> setup2fa();
  QCoro::Task<PostJsonResult> enable2fa(QString code);
  QCoro::Task<PostJsonResult> disable2fa(QString password, QString code);
  QCoro::Task<PostJsonResult> regenBackupCodes(QString password);
  QCoro::Task<Unit> deleteAccount(QString password);
  // The export as text; the empty text for any status but 200 and for any
  // transport error.
  QCoro::Task<QString> exportData();
  QCoro::Task<int> updateProfile(QJsonObject profile);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
