#pragma once

#include "core/json/json_read.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>

namespace tavrune {

// An integer field of the guild records (role, emoji, rule and event ids,
// permission sets): a JSON number with its fraction dropped, 0 when missing
// or null. Anything else is a reply we do not understand, so the whole read
// fails rather than guessing an id.
inline qint64 wireNumber(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble() && !value.isNull() && !value.isUndefined()) {
    throw JsonTypeError("\"" + key.toStdString() + "\" is not a number");
  }
  return json::numberInt(value);
}

}  // namespace tavrune
