/*
 * Holds a load's state as exactly one alternative of a variant, so data and an error message
 * cannot be present together. States are made through the three factories, and a holder moves on
 * by assigning a new state.
 */
#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace tavrune {

// The state of a value that loads asynchronously: loading, data or error.
template <typename T>
class AsyncValue {
 public:
  struct Loading {};
  struct Error {
    QString message;
  };

  static AsyncValue loading() { return AsyncValue(Loading{}); }
  static AsyncValue data(T value) { return AsyncValue(std::move(value)); }
  static AsyncValue error(QString message) { return AsyncValue(Error{std::move(message)}); }

  bool isLoading() const { return std::holds_alternative<Loading>(v_); }
  bool hasData() const { return std::holds_alternative<T>(v_); }
  bool hasError() const { return std::holds_alternative<Error>(v_); }

  // Requires hasData(); otherwise std::get throws std::bad_variant_access, as errorMessage() does
  // without an error. valueOrNone() tests first and returns a copy.
  const T& value() const { return std::get<T>(v_); }
  const QString& errorMessage() const { return std::get<Error>(v_).message; }
  std::optional<T> valueOrNone() const { return hasData() ? std::optional<T>(value()) : std::nullopt; }

 private:
  explicit AsyncValue(std::variant<Loading, T, Error> v) : v_(std::move(v)) {}
  std::variant<Loading, T, Error> v_;
};

}  // namespace tavrune
