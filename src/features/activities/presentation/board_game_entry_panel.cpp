#include "features/activities/presentation/board_game_entry_panel.h"

#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "features/activities/domain/game_keys.h"
#include "features/activities/presentation/board_game_page.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/game_ui/game_stop_button.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Filled by the games at start-up (their pages files), so this feature
// needs none of theirs.
QList<BoardGameEntry>& boardGameEntries() {
  static QList<BoardGameEntry> entries;
  return entries;
}

QLabel* entryText(const QString& text, int px, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont f = label->font();
  if (px > 0) f.setPixelSize(px);
  f.setBold(bold);
  label->setFont(f);
  return label;
}

// The slot already shows this game of this channel.
bool boardGameAlreadyOpen(const QString& channel, const QString& gameKey) {
  const std::optional<OpenChannelGame>& open = channelGame().value();
  if (!open || open->channel != channel) return false;
  auto* gate = qobject_cast<GameActivityGate*>(open->view.data());
  auto* page = gate ? qobject_cast<BoardGamePage*>(gate->child()) : nullptr;
  return page && page->gameKey() == gameKey;
}

}  // namespace

void registerBoardGameEntry(BoardGameEntry entry) {
  QList<BoardGameEntry>& entries = boardGameEntries();
  for (BoardGameEntry& known : entries) {
    if (known.gameKey == entry.gameKey) {
      known = std::move(entry);
      return;
    }
  }
  entries.append(std::move(entry));
}

std::optional<BoardGameEntry> boardGameEntryFor(const QString& activityKey) {
  for (const BoardGameEntry& entry : boardGameEntries()) {
    if (isGameKeyOf(entry.gameKey, activityKey)) return entry;
  }
  return std::nullopt;
}

BoardGameEntryPanel::BoardGameEntryPanel(BoardGameEntry entry, VoiceSession& session, QString channel, QWidget* parent)
    : QFrame(parent), entry_(std::move(entry)), session_(session), channel_(std::move(channel)) {
  setObjectName(QStringLiteral("boardGameEntryPanel"));
  setStyleSheet(QStringLiteral("#boardGameEntryPanel{background:%1;border:1px solid %2;border-radius:12px;}"
                               "#boardGameEntryPanel QLabel{color:white;}")
                    .arg(entry_.background.name(), entry_.colour.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(0);
  row->addWidget(materialIconLabel(entry_.icon, 24, entry_.colour, this));
  row->addSpacing(10);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* title = entryText(L10n::t(entry_.titleKey), 0, true, this);
  title->setObjectName(QStringLiteral("boardGameEntryTitle"));
  texts->addWidget(title);
  auto* tagline = entryText(L10n::t(entry_.taglineKey), 12, false, this);
  tagline->setObjectName(QStringLiteral("boardGameEntryTagline"));
  tagline->setStyleSheet(QStringLiteral("color:rgba(255,255,255,138);"));
  texts->addWidget(tagline);
  row->addLayout(texts, 1);
  auto* join = new QPushButton(L10n::t(QStringLiteral("cv_join")), this);
  join->setObjectName(QStringLiteral("boardGameEntryJoin"));
  join->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                     "padding:6px 16px;font-weight:bold;}")
                          .arg(entry_.colour.name()));
  connect(join, &QPushButton::clicked, this, &BoardGameEntryPanel::join);
  row->addWidget(join);
  row->addWidget(new GameStopButton(session_, this));
}

void BoardGameEntryPanel::join() {
  if (boardGameAlreadyOpen(channel_, entry_.gameKey)) return;
  QWidget* page = entry_.page(session_, channel_, GamePlayer{});
  openChannelGame(channel_, new GameActivityGate(session_, channel_, page));
}

}  // namespace tavrune
