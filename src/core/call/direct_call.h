#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// A one-to-one or group call as the service describes it.
struct DirectCall {
  QString id;
  QString from;
  QString kind = QStringLiteral("direct");  // "direct" or "group"

  bool isGroup() const { return kind == QLatin1String("group"); }
  // The media room the service names after the call: the one joined and the
  // one the voice session must stay in for the call to go on.
  QString room() const { return QStringLiteral("call:") + id; }
  // Missing members: "" ("direct" for the kind).
  static DirectCall fromJson(const QJsonObject& json);

  bool operator==(const DirectCall&) const = default;
};

}  // namespace tavrune
