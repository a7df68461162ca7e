#include "features/games/pool/presentation/pool_entry.h"

#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/pool/presentation/pool_page.h"
#include "features/games/pool/presentation/pool_palette.h"

namespace tavrune {

void registerPoolEntry() {
  registerGameEntry(GameEntryLook{QStringLiteral("pool"),
                                  QStringLiteral("pool_title"),
                                  QStringLiteral("pool_tagline"),
                                  QStringLiteral("sports_bar"),
                                  QColor::fromRgba(pool::kFeltGreen),
                                  QColor(0xFF12201A),
                                  false,
                                  {},
                                  [](VoiceSession& s, const QString& c) -> QWidget* { return new PoolPage(s, c); }});
}

}  // namespace tavrune
