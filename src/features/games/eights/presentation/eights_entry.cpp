#include "features/games/eights/presentation/eights_entry.h"

#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/eights/presentation/eights_page.h"

namespace tavrune {

void registerEightsEntryPanel() {
  registerGameEntry(GameEntryLook{QStringLiteral("eights"), QStringLiteral("game_eights"), QStringLiteral("e8_tagline"),
                                  QStringLiteral("style"), QColor(0xFF6DA96B), QColor(0xFF14231D), true, {},
                                  [](VoiceSession& s, const QString& c) -> QWidget* { return new EightsPage(s, c); }});
}

}  // namespace tavrune
