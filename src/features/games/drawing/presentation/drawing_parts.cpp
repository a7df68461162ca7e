#include "features/games/drawing/presentation/drawing_parts.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/drawing/domain/drawing_frame_read.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/widgets/material_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QLabel* drawingText(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent) {
  return gameColourText(text, px, bold, colour, parent);
}

QLabel* drawingDim(const QString& text, QWidget* parent) {
  return drawingText(text, 12, false, QColor::fromRgba(kDrawingDim), parent);
}

QLabel* drawingPill(const QString& text, const QColor& fill, QWidget* parent) {
  auto* pill = new QLabel(text, parent);
  pill->setTextFormat(Qt::PlainText);
  pill->setAlignment(Qt::AlignCenter);
  QFont f = pill->font();
  f.setPixelSize(13);
  f.setBold(true);
  pill->setFont(f);
  pill->setStyleSheet(
      QStringLiteral("QLabel{background:%1;color:white;border-radius:14px;padding:5px 14px;}").arg(fill.name()));
  // A pill says what the round asks now: heard as the round changes, the
  // same pill of the next round's body telling nothing new.
  pill->setObjectName(QStringLiteral("drawingPill"));
  setLiveLine(pill, text);
  return pill;
}

QPushButton* drawingButton(const QString& text, const QString& icon, const QColor& fill, bool outlined,
                           QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  if (!icon.isEmpty()) {
    b->setIcon(materialIcon(icon, Qt::white, 18));
    b->setIconSize(QSize(18, 18));
  }
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(outlined ? QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid "
                                             "rgba(255,255,255,90);border-radius:8px;padding:7px 16px;}")
                            : QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                             "padding:7px 16px;font-weight:bold;}QPushButton:disabled{background:"
                                             "rgba(255,255,255,30);color:rgba(255,255,255,90);}")
                                  .arg(fill.name()));
  return b;
}

QWidget* drawingScoresStrip(const DgNamedCounts& scores, QWidget* parent) {
  if (scores.isEmpty()) return nullptr;
  auto* strip = new QWidget(parent);
  strip->setObjectName(QStringLiteral("drawingScores"));
  auto* flow = new CenteredFlowLayout(10, strip);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const auto& [name, score] : drawingRanked(scores)) {
    flow->addWidget(drawingDim(name + QLatin1Char(' ') + QString::number(score), strip));
  }
  return strip;
}

QWidget* drawingScoreboard(const DgNamedCounts& scores, const QString& channel, const QColor& playAgain,
                           std::function<void()> restart, QWidget* parent) {
  auto* board = new QWidget(parent);
  board->setObjectName(QStringLiteral("drawingScoreboard"));
  auto* column = new QVBoxLayout(board);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  column->setSpacing(8);
  column->addWidget(drawingText(L10n::t(QStringLiteral("trivia_final")), 20, true, Qt::white, board), 0,
                    Qt::AlignHCenter);
  if (scores.isEmpty()) {
    column->addWidget(drawingDim(L10n::t(QStringLiteral("trivia_no_scores")), board), 0, Qt::AlignHCenter);
  } else {
    auto* rows = new QGridLayout();
    rows->setHorizontalSpacing(14);
    int rank = 0;
    for (const auto& [name, score] : drawingRanked(scores)) {
      rows->addWidget(drawingText(QString::number(rank + 1) + QLatin1Char('.'), 14, false, Qt::white, board), rank, 0);
      rows->addWidget(drawingText(name, 14, false, Qt::white, board), rank, 1);
      rows->addWidget(drawingText(QString::number(score), 14, true, QColor::fromRgba(kDrawingYellow), board), rank, 2,
                      Qt::AlignRight);
      ++rank;
    }
    column->addLayout(rows);
  }
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  auto* close = drawingButton(L10n::t(QStringLiteral("cv_close")), {}, {}, true, board);
  close->setObjectName(QStringLiteral("drawingClose"));
  QObject::connect(close, &QPushButton::clicked, board, [board, channel] { closeGameSurface(board, channel); });
  buttons->addWidget(close);
  if (!isGlobalMatchRoom(channel)) {
    auto* again = drawingButton(L10n::t(QStringLiteral("game_play_again")), QStringLiteral("refresh"), playAgain, false,
                                board);
    again->setObjectName(QStringLiteral("drawingPlayAgain"));
    QObject::connect(again, &QPushButton::clicked, board, [restart = std::move(restart)] { restart(); });
    buttons->addWidget(again);
  }
  column->addSpacing(8);
  column->addLayout(buttons);
  column->setAlignment(buttons, Qt::AlignHCenter);
  return board;
}

}  // namespace tavrune
