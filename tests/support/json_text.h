#pragma once

#include "core/json/json_read.h"

#include <QByteArray>
#include <QJsonObject>

namespace tavrune::testing {

// A JSON object fixture written as text; a malformed fixture is a broken test, so it
// throws (bad_optional_access) rather than reading as empty.
inline QJsonObject jsonObject(const char* text) { return json::parseObject(QByteArray(text)).value(); }

}  // namespace tavrune::testing
