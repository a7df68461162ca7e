#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <string>

namespace tavrune {

// Base of the exceptions that remote data sources throw and repositories
// catch. `message()` is the one field every layer above reads.
class AppException : public std::exception {
 public:
  explicit AppException(QString message) : message_(std::move(message)) {}
  const QString& message() const { return message_; }
  virtual QString toString() const = 0;
  const char* what() const noexcept override {
    what_ = toString().toStdString();
    return what_.c_str();
  }

 private:
  QString message_;
  mutable std::string what_;
};

// A reply outside 200..299. statusCode is 0 when the reply carried no status.
class ServerException : public AppException {
 public:
  ServerException(QString message, int statusCode) : AppException(std::move(message)), statusCode_(statusCode) {}
  int statusCode() const { return statusCode_; }
  QString toString() const override {
    return QStringLiteral("ServerException(%1): %2").arg(statusCode_).arg(message());
  }

 private:
  int statusCode_;
};

// Any transport error of the HTTP client, time-outs included.
class NetworkException : public AppException {
 public:
  explicit NetworkException(QString message) : AppException(std::move(message)) {}
  QString toString() const override { return QStringLiteral("NetworkException: ") + message(); }
};

// A failed sign-in call, with the extra sign-in details of the reply.
class AuthException : public AppException {
 public:
  AuthException(QString message, int statusCode, QJsonObject details = {})
      : AppException(std::move(message)), statusCode_(statusCode), details_(std::move(details)) {}
  int statusCode() const { return statusCode_; }
  const QJsonObject& details() const { return details_; }
  QString toString() const override {
    return QStringLiteral("AuthException(%1): %2").arg(statusCode_).arg(message());
  }

 private:
  int statusCode_;
  QJsonObject details_;
};

// The locally kept sign-in data could not be read or written.
class CacheException : public AppException {
 public:
  explicit CacheException(QString message) : AppException(std::move(message)) {}
  QString toString() const override { return QStringLiteral("CacheException: ") + message(); }
};

// The text form of whatever was caught, for failures built from unexpected errors.
inline QString errorText(const std::exception& e) {
  if (const auto* app = dynamic_cast<const AppException*>(&e)) return app->toString();
  return QString::fromUtf8(e.what());
}

}  // namespace tavrune
