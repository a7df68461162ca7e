#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tavrune::cvjson {

using Json = nlohmann::ordered_json;

// A value of a kind no fallback covers: the frame holding it is dropped whole.
struct WrongKind : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The member `key` of an object, or null when it is missing.
const Json& member(const Json& object, const char* key);

// Any value as text: a text unchanged, a number in its shortest form, true
// and false; null gives `missing`; arrays and objects their JSON text.
QString text(const Json& v, const QString& missing = QString());
// A number cut toward zero; null gives `missing`; anything else is WrongKind.
qint64 integer(const Json& v, qint64 missing = 0);
// A number cut toward zero; anything else 0.
qint64 numberOrZero(const Json& v);
// A number; null gives `missing`; anything else is WrongKind.
double real(const Json& v, double missing = 0);
// Each element as text, a null one as "null"; anything but an array is empty.
QStringList textList(const Json& v);
// The elements of an array (null counts as empty); anything else is WrongKind.
const Json& arrayOrEmpty(const Json& v);

}  // namespace tavrune::cvjson
