#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrune {

// The failure side of every repository result. A plain value: the kinds are
// distinguished by `kind`, and the named kinds below only fix how each is built.
struct Failure {
  enum class Kind { Server, Network, Auth, Cache };

  Kind kind = Kind::Server;
  QString message;
  std::optional<int> statusCode;
  // Sign-in details of an AuthFailure (empty for the other kinds).
  QJsonObject details;

  bool operator==(const Failure&) const = default;

  bool isServer() const { return kind == Kind::Server; }
  bool isNetwork() const { return kind == Kind::Network; }
  bool isAuth() const { return kind == Kind::Auth; }
  bool isCache() const { return kind == Kind::Cache; }
};

struct ServerFailure : Failure {
  explicit ServerFailure(QString message, std::optional<int> status = std::nullopt)
      : Failure{Kind::Server, std::move(message), status, {}} {}
};

struct NetworkFailure : Failure {
  explicit NetworkFailure(QString message) : Failure{Kind::Network, std::move(message), std::nullopt, {}} {}
};

struct AuthFailure : Failure {
  AuthFailure(QString message, std::optional<int> status, QJsonObject details = {})
      : Failure{Kind::Auth, std::move(message), status, std::move(details)} {}
};

struct CacheFailure : Failure {
  explicit CacheFailure(QString message) : Failure{Kind::Cache, std::move(message), std::nullopt, {}} {}
};

}  // namespace tavrune
