/*
 * Gives the game platform headball's catalogue entry: its key, text keys, icon and colours, with a
 * factory that builds a new page for the session and channel handed to it.
 */
#include "features/games/headball/presentation/headball_entry.h"

#include "features/games/headball/presentation/headball_page.h"
#include "features/games/platform/presentation/game_entry_panel.h"

namespace tavrune {

void registerHeadballEntry() {
  registerGameEntry(GameEntryLook{QStringLiteral("headball"), QStringLiteral("hb_title"), QStringLiteral("hb_tagline"),
                                  QStringLiteral("sports_soccer"), QColor(0xFF2E86FF), QColor(0xFF111A2A), false, {},
                                  [](VoiceSession& s, const QString& c) -> QWidget* { return new HeadballPage(s, c); }});
}

}  // namespace tavrune
