/*
 * Registers the panel through which the "bozuktelefon" game is entered.
 */
#include "features/bozuktelefon/presentation/bozuktelefon_entry.h"

#include "features/activities/presentation/game_entry_panel.h"
#include "features/bozuktelefon/presentation/bozuktelefon_page.h"

namespace tavrune {

// Must run before the panel is looked up. Registering builds no widget: the outer lambda makes the
// panel on demand, and the inner one makes the game page from the session and channel it is
// handed.
void registerBozuktelefonEntry() {
  registerGameEntryPanel(QStringLiteral("bozuktelefon"), [](VoiceSession& session, const QString& channel,
                                                            QWidget* parent) {
    // The fields are filled by position, so their order must match GameEntryLook. QColor ignores
    // the leading FF of such a value: 0xFFCF6A4C is red 207, green 106, blue 76.
    GameEntryLook look{QStringLiteral("bozuktelefon"), QStringLiteral("game_bozuk_telefon"), QStringLiteral("bt_tagline"),
                       QStringLiteral("menu_book"), QColor(0xFFCF6A4C), QColor(0xFF1E1F22), false, {},
                       [](VoiceSession& s, const QString& c) -> QWidget* { return new BozuktelefonPage(s, c); }};
    return new GameEntryPanel(std::move(look), session, channel, parent);
  });
}

}  // namespace tavrune
