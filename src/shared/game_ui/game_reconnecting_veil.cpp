/*
 * Shows or hides a translucent overlay as the socket's reconnecting state changes. The constructor
 * reads that state once through follow(), and the signal calls it again from then on. The event
 * filter on the parent handles resizes and new children while the overlay is up.
 */
#include "shared/game_ui/game_reconnecting_veil.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_socket.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

GameReconnectingVeil::GameReconnectingVeil(GameSocket& socket, QWidget* room) : QWidget(room), socket_(&socket) {
  setObjectName(QStringLiteral("game_reconnecting"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  auto* spinner = new Spinner(32, this);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  auto* text = plainLabel(L10n::t(QStringLiteral("reconnecting")) + QChar(0x2026), this);
  text->setObjectName(QStringLiteral("game_reconnecting_text"));
  text->setAlignment(Qt::AlignCenter);
  text->setStyleSheet(QStringLiteral("color:white;font-weight:bold;background:transparent;"));
  text->setAccessibleName(text->text());
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addStretch(1);
  room->installEventFilter(this);
  connect(&socket, &GameSocket::reconnectingChanged, this, &GameReconnectingVeil::follow);
  follow();
}

bool GameReconnectingVeil::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
    // Bodies of the room are swapped in as the game goes on: stay on top.
    if (isVisible()) {
      setGeometry(parentWidget()->rect());
      raise();
    }
  }
  // The parent's events are observed here, not consumed.
  return QWidget::eventFilter(watched, event);
}

// The filter skips resizes while the veil is hidden, so size and stacking are brought up to date
// before it is shown. A destroyed socket clears the QPointer and counts as not reconnecting.
void GameReconnectingVeil::follow() {
  const bool on = socket_ && socket_->reconnecting();
  if (on) {
    setGeometry(parentWidget()->rect());
    raise();
  }
  setVisible(on);
}

void GameReconnectingVeil::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black at alpha 140 of 255, about 55 percent, leaves the room visible underneath.
  p.fillRect(rect(), QColor(0, 0, 0, 140));
}

}  // namespace tavrune
