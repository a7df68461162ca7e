#pragma once

#include "core/error/exceptions.h"
#include "core/error/failure.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrune {

// The empty right side of an operation without a value.
struct Unit {
  bool operator==(const Unit&) const = default;
};

// Either a failure (left) or the operation's value (right).
template <typename T>
class Result {
 public:
  Result(Failure failure) : v_(std::in_place_index<0>, std::move(failure)) {}  // NOLINT
  Result(T value) : v_(std::in_place_index<1>, std::move(value)) {}            // NOLINT
  template <typename F, std::enable_if_t<std::is_base_of_v<Failure, F> && !std::is_same_v<F, Failure>, int> = 0>
  Result(F failure) : v_(std::in_place_index<0>, Failure(std::move(failure))) {}  // NOLINT

  bool isRight() const { return v_.index() == 1; }
  bool isLeft() const { return v_.index() == 0; }

  const T& value() const { return std::get<1>(v_); }
  T& value() { return std::get<1>(v_); }
  const Failure& failure() const { return std::get<0>(v_); }

  template <typename L, typename R>
  auto fold(L&& onFailure, R&& onValue) const {
    return isLeft() ? std::forward<L>(onFailure)(failure()) : std::forward<R>(onValue)(value());
  }

 private:
  std::variant<Failure, T> v_;
};

using VoidResult = Result<Unit>;

// The repository runners. `_run` of every feature: await the call, map the four
// exceptions to their failures and anything else to a ServerFailure with the
// error's text form and no status.
template <typename T>
QCoro::Task<Result<T>> runGuarded(std::function<QCoro::Task<T>()> call) {
  try {
    co_return Result<T>(co_await call());
  } catch (const ServerException& e) {
    co_return Result<T>(ServerFailure(e.message(), e.statusCode()));
  } catch (const NetworkException& e) {
    co_return Result<T>(NetworkFailure(e.message()));
  } catch (const AuthException& e) {
    co_return Result<T>(AuthFailure(e.message(), e.statusCode(), e.details()));
  } catch (const CacheException& e) {
    co_return Result<T>(CacheFailure(e.message()));
  } catch (const std::exception& e) {
    co_return Result<T>(ServerFailure(errorText(e)));
  }
}

// For calls without a value.
QCoro::Task<VoidResult> runGuardedVoid(std::function<QCoro::Task<>()> call);

// `_status`: 200..299 is the empty value; other statuses a ServerFailure with
// the empty text and that status.
QCoro::Task<VoidResult> runStatus(std::function<QCoro::Task<int>()> call);

// `_json`: the (body, status) pair of a posting call; 200..299 gives the body,
// any other status a ServerFailure with the body's "error" text (empty when
// absent) and the status.
QCoro::Task<Result<QJsonObject>> runJson(std::function<QCoro::Task<std::pair<QJsonObject, int>>()> call);

}  // namespace tavrune
