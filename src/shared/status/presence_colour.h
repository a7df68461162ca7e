#pragma once

#include <QColor>
#include <QString>

namespace tavrune {

// The dot colour of a presence: "online", "idle", "dnd"; anything else
// (offline, invisible) grey.
QColor presenceColour(const QString& status);

}  // namespace tavrune
