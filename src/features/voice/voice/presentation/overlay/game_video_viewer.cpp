#include "features/voice/voice/presentation/overlay/game_video_viewer.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

GameVideoViewer::GameVideoViewer(VoiceSession& session, VoiceTile tile, QWidget* context)
    : PageLayer(context), session_(&session), tile_(std::move(tile)) {
  setObjectName(QStringLiteral("gameVideoViewer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  auto* top = new QHBoxLayout();
  auto* label = new QLabel(tile_.label, this);
  label->setObjectName(QStringLiteral("gameVideoViewerLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,0.6); border-radius: 6px; padding: 3px 8px;"));
  top->addWidget(label);
  top->addStretch(1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("gameVideoViewerClose"));
  close->setAutoRaise(true);
  close->setIcon(materialIcon(QStringLiteral("close"), Qt::white, 22));
  close->setIconSize(QSize(22, 22));
  setPlainToolTip(close, t("close_w"));
  close->setAccessibleName(t("close_w"));
  connect(close, &QToolButton::clicked, this, &QObject::deleteLater);
  top->addWidget(close);
  column->addLayout(top);
  column->addWidget(new VideoTileView(tile_, session.room(), this), 1);

  connect(&session, &VoiceSession::changed, this, &GameVideoViewer::onSession);
  placeOverPages();
  onSession();
}

void GameVideoViewer::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Qt::black);
}

void GameVideoViewer::onSession() {
  if (gone_ || !session_) return;
  for (const VoiceTile& t : session_->videoTiles()) {
    if (t.track == tile_.track) return;
  }
  gone_ = true;
  // After the change in hand, like any close.
  QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
}

}  // namespace tavrune
