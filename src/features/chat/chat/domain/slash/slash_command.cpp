#include "features/chat/chat/domain/slash/slash_command.h"

#include "core/json/json_read.h"

namespace tavrune {

SlashSession::SlashSession(SlashCommand command) : command_(std::move(command)) {
  for (const QJsonObject& option : command_.options) {
    if (option.value(QLatin1StringView("name")).isString()) options_.append(option);
  }
}

QJsonObject SlashSession::valuesObject() const {
  QJsonObject out;
  for (const auto& [name, value] : values_) out.insert(name, value);
  return out;
}

std::optional<QJsonObject> SlashSession::current() const {
  if (index_ >= options_.size()) return std::nullopt;
  return options_[index_];
}

void SlashSession::commit(const std::optional<QJsonValue>& value) {
  const std::optional<QJsonObject> option = current();
  if (!option) return;
  if (value) {
    const QString name = option->value(QLatin1StringView("name")).toString();
    values_.removeIf([&name](const auto& entry) { return entry.first == name; });
    values_.append({name, *value});
  }
  ++index_;
}

bool SlashSession::back() {
  if (index_ == 0) return false;
  --index_;
  const QString name = options_[index_].value(QLatin1StringView("name")).toString();
  values_.removeIf([&name](const auto& entry) { return entry.first == name; });
  return true;
}

bool SlashSession::requiredFilled() const {
  for (const QJsonObject& option : options_) {
    if (!json::isTrue(option.value(QLatin1StringView("required")))) continue;
    const QString name = option.value(QLatin1StringView("name")).toString();
    const bool has = std::any_of(values_.begin(), values_.end(), [&name](const auto& e) { return e.first == name; });
    if (!has) return false;
  }
  return true;
}

}  // namespace tavrune
