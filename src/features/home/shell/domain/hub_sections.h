#pragma once

#include <QList>
#include <QString>

namespace tavrune {

// One tile of the hub: a glyph, a label key, and either a route to push or
// a named action ("guestgame").
struct HubItem {
  QString glyph;
  QString labelKey;
  QString route;
  QString action;
};

struct HubSection {
  QString titleKey;
  QList<HubItem> items;
};

// The hub's three sections and their tiles, in page order. The same for
// every user: it depends on neither guilds nor premium.
const QList<HubSection>& hubSections();

}  // namespace tavrune
