/*
 * Registers how the "kamuflaj" game is launched from a channel: the stored callback builds an
 * entry panel on demand, and the panel's look carries a second callback that creates the game
 * page.
 */
#include "features/kamuflaj/presentation/kamuflaj_entry.h"

#include "features/activities/presentation/game_entry_panel.h"
#include "features/kamuflaj/presentation/kamuflaj_page.h"

namespace tavrune {

void registerKamuflajEntry() {
  registerGameEntryPanel(QStringLiteral("kamuflaj"), [](VoiceSession& session, const QString& channel, QWidget* parent) {
    // Made anew on each call, so it can be moved into the panel. The page builder captures nothing
    // and gets session and channel when it is run.
    GameEntryLook look{QStringLiteral("kamuflaj"), QStringLiteral("game_kamuflaj"), QStringLiteral("kam_tagline"),
                       QStringLiteral("visibility_off"), QColor(0xFF6B8E23), QColor(0xFF1E1F22), false, {},
                       [](VoiceSession& s, const QString& c) -> QWidget* { return new KamuflajPage(s, c); }};
    return new GameEntryPanel(std::move(look), session, channel, parent);
  });
}

}  // namespace tavrune
