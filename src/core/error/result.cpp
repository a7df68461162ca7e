/*
 * Adapts calls that return nothing, a status or a body with its status to runGuarded. Exceptions
 * become failures there, which leaves these runners to judge the status of replies that did
 * arrive.
 */
#include "core/error/result.h"

namespace tavrune {

QCoro::Task<VoidResult> runGuardedVoid(std::function<QCoro::Task<>()> call) {
  // Built as a named local: GCC 12 destroys a lambda temporary inside
  // co_await twice.
  std::function<QCoro::Task<Unit>()> wrapped = [call = std::move(call)]() -> QCoro::Task<Unit> {
    co_await call();
    co_return Unit{};
  };
  co_return co_await runGuarded<Unit>(std::move(wrapped));
}

QCoro::Task<VoidResult> runStatus(std::function<QCoro::Task<int>()> call) {
  auto r = co_await runGuarded<int>(std::move(call));
  // A failure here comes from a thrown exception and is already mapped, so it passes on with its
  // kind and text intact.
  if (r.isLeft()) co_return VoidResult(r.failure());
  const int status = r.value();
  if (status >= 200 && status < 300) co_return VoidResult(Unit{});
  co_return VoidResult(ServerFailure(QString(), status));
}

QCoro::Task<Result<QJsonObject>> runJson(std::function<QCoro::Task<std::pair<QJsonObject, int>>()> call) {
  auto r = co_await runGuarded<std::pair<QJsonObject, int>>(std::move(call));
  if (r.isLeft()) co_return Result<QJsonObject>(r.failure());
  const auto& [body, status] = r.value();
  if (status >= 200 && status < 300) co_return Result<QJsonObject>(body);
  // A missing key and a non-string value both leave the text empty: status 404 with "error": 5
  // gives a ServerFailure of "" and 404.
  const QJsonValue error = body.value(QStringLiteral("error"));
  co_return Result<QJsonObject>(ServerFailure(error.isString() ? error.toString() : QString(), status));
}

}  // namespace tavrune
