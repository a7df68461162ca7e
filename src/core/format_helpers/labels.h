#pragma once

#include <QString>

namespace tavrune {

// The translated label of one permission bit; "" for any other value.
QString permLabel(qint64 bit);

// A coloured dot, a space and the translated presence.
QString statusLabel(const QString& presence);

// The line of an activity: "" without a name.
QString activityLabel(const QString& type, const QString& name);

// The display name of a linked-account kind.
QString connectionTypeLabel(const QString& kind);

// The motif of a linked-account kind's icon; the UI maps it to a glyph.
enum class ConnectionIcon { code, sportsController, atSign, smartDisplay, gamePad, musicNote, camera, forum, globe, link };
ConnectionIcon connectionIcon(const QString& kind);

}  // namespace tavrune
