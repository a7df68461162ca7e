#pragma once

#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// One row of the slash picker: a command row (command set) or an option value row.
struct SlashPickerItem {
  QString title;
  QString subtitle;
  QString trailing;
  std::optional<SlashCommand> command;
  QJsonValue value;
};

// The command being filled in, one option at a time.
class SlashSession {
 public:
  explicit SlashSession(SlashCommand command);

  const SlashCommand& command() const { return command_; }
  const QList<QJsonObject>& options() const { return options_; }
  // The values by option name, in the order collected.
  const QList<QPair<QString, QJsonValue>>& values() const { return values_; }
  QJsonObject valuesObject() const;
  int index() const { return index_; }
  // None after the last option.
  std::optional<QJsonObject> current() const;

  // Stores the value under the current option (none skips it) and moves on.
  void commit(const std::optional<QJsonValue>& value);
  // False at the first option; else steps back and forgets that option's value.
  bool back();
  bool requiredFilled() const;

 private:
  SlashCommand command_;
  QList<QJsonObject> options_;
  QList<QPair<QString, QJsonValue>> values_;
  int index_ = 0;
};

}  // namespace tavrune
