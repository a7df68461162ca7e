#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// One entry of the compact app bar's "more" menu.
struct MoreMenuEntry {
  QString value;
  QString textKey;
  QString glyph;
  // The route pushed on selection; empty for the entries that run an
  // action of the frame ("premium", "guestgame", "quick").
  QString route;
};

// The entries for the open guild (none) and the premium flag, in order.
QList<MoreMenuEntry> moreMenuEntries(const std::optional<Guild>& guild, bool premium);

}  // namespace tavrune
