#include "features/games/soncard/presentation/soncard_entry.h"

#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/soncard/presentation/soncard_page.h"

namespace tavrune {

void registerSoncardEntryPanel() {
  registerGameEntry(GameEntryLook{QStringLiteral("soncard"), QStringLiteral("game_soncard"), QStringLiteral("sc_tagline"),
                                  QStringLiteral("filter_none"), QColor(0xFF6DA96B), QColor(0xFF14231D), true, {},
                                  [](VoiceSession& s, const QString& c) -> QWidget* { return new SoncardPage(s, c); }});
}

}  // namespace tavrune
