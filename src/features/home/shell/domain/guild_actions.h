#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>

namespace tavrune {

// One action of the guild strip: its glyph, label key, and either a route to
// push or a named operation of the frame.
struct GuildAction {
  QString glyph;
  QString labelKey;
  QString route;      // pushed over the frame when set
  QString operation;  // "boost", "search" or "invite" otherwise
  bool pink = false;
};

// The actions present for the guild, in strip order.
QList<GuildAction> guildActionsFor(const Guild& guild);

// How many actions stand as buttons in `width`; the rest go to "more",
// which then takes the last slot.
struct StripFit {
  int buttons = 0;
  bool more = false;
};
StripFit fitGuildStrip(double width, int actionCount);

}  // namespace tavrune
