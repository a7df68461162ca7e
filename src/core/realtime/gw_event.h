#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace tavrune {

// One realtime event. Members missing from the frame are "" and {}.
struct GwEvent {
  QString t;  // event type
  QString g;  // guild id
  QString c;  // channel id
  QJsonObject d;  // payload
};

}  // namespace tavrune

Q_DECLARE_METATYPE(tavrune::GwEvent)
