/*
 * Builds a DirectCall from the service's JSON, reading each member as text.
 */
#include "core/call/direct_call.h"

#include "core/json/json_read.h"

namespace tavrune {

DirectCall DirectCall::fromJson(const QJsonObject& json) {
  DirectCall call;
  call.id = json::text(json.value(QLatin1String("id")));
  call.from = json::text(json.value(QLatin1String("from")));
  const QString kind = json::text(json.value(QLatin1String("kind")));
  // An empty kind keeps the default "direct", so isGroup() is false.
  if (!kind.isEmpty()) call.kind = kind;
  return call;
}

}  // namespace tavrune
