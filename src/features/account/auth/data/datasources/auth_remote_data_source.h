#pragma once

#include "features/account/auth/data/models/auth_user_model.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The service's sign-in endpoints and GET "/me". The four sign-ins throw
// AuthException for a refusal and NetworkException when no reply came.
class AuthRemoteDataSource final {
 public:
  explicit AuthRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<AuthUserModel> login(QString username, QString password, std::optional<QString> totp,
                                   std::optional<QString> turnstile);
  QCoro::Task<AuthUserModel> registerUser(QString username, QString password, QString email, bool acceptPolicy,
                                          bool ageConfirmed, std::optional<QString> turnstile);
  QCoro::Task<AuthUserModel> googleSignIn(QString idToken, std::optional<QString> totp, bool acceptPolicy,
                                          bool ageConfirmed);
  QCoro::Task<AuthUserModel> googleSignInDesktop(QString code, QString codeVerifier, QString redirectUri,
                                                 bool acceptPolicy, bool ageConfirmed);
  // Status requests: the HTTP status, 408 for a time-out.
  QCoro::Task<int> verifyEmail(QString token, QString code);
  QCoro::Task<int> resendVerification(QString token);
  QCoro::Task<int> forgotPassword(QString email);
  QCoro::Task<int> resetPassword(QString email, QString code, QString newPassword);
  // GET "/me" with `token`: the status, 0 when no reply came.
  QCoro::Task<int> validateToken(QString token);
  // GET "/me" with the session's token: the reply object on 200, else {}.
  QCoro::Task<QJsonObject> getMe();

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
