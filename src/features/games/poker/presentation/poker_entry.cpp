#include "features/games/poker/presentation/poker_entry.h"

#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/poker/presentation/poker_page.h"
#include "shared/widgets/material_icon.h"

#include <QLabel>

namespace tavrune {

void registerPokerEntryPanel() {
  registerGameEntry(GameEntryLook{
      QStringLiteral("poker"), QStringLiteral("pk_title"), QStringLiteral("pk_tagline"), QStringLiteral("style"),
      QColor(0xFF8E44AD), QColor(0xFF1B2029), false,
      [](QWidget* parent) -> QWidget* {
        return materialIconLabel(QStringLiteral("style"), 24, QColor(0xFFB05CE6), parent);
      },
      [](VoiceSession& s, const QString& c) -> QWidget* { return new PokerPage(s, c); }});
}

}  // namespace tavrune
