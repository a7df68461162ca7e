#include "shared/widgets/full_screen_layer.h"

#include "shared/widgets/completion_relay.h"
#include "shared/widgets/overlay_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace tavrune {

namespace {

QList<QPointer<FullScreenLayer>>& openFullScreenLayers() {
  static QList<QPointer<FullScreenLayer>> layers;
  return layers;
}

// Told when a layer that showed a game room closes.
CompletionRelay& gameLayerClosings() {
  static auto* relay = new CompletionRelay();
  return *relay;
}

}  // namespace

FullScreenLayer::FullScreenLayer(QWidget* context, QWidget* content, QString room, CloseGuard guard)
    : PageLayer(context), content_(content), room_(std::move(room)), guard_(std::move(guard)) {
  setObjectName(QStringLiteral("fullScreenLayer"));
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
  connect(content, &QObject::destroyed, this, [this] {
    content_ = nullptr;
    close();
  });
  openFullScreenLayers().append(this);
  // A game opened from a sheet's prompt (a tournament's match) shows at
  // once: the sheets over the pages step aside, or the first click would
  // only close them; they come back when the game closes, where it was
  // opened from.
  for (OverlayPanel* panel : window()->findChildren<OverlayPanel*>()) {
    if (!panel->isVisible()) continue;
    panel->hide();
    setAside_.append(panel);
  }
  placeOverPages();
  content->setFocus();
}

FullScreenLayer* FullScreenLayer::open(QWidget* context, QWidget* content, QString room, CloseGuard guard) {
  if (!context || !content) {
    delete content;
    return nullptr;
  }
  // Inside the root view when there is one, so its app-wide layers (a
  // ringing call above all) stay over the game.
  return new FullScreenLayer(context, content, std::move(room), std::move(guard));
}

FullScreenLayer* FullScreenLayer::holding(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* layer = qobject_cast<FullScreenLayer*>(w)) return layer;
  }
  return nullptr;
}

FullScreenLayer* FullScreenLayer::showing(const QString& room) {
  if (room.isEmpty()) return nullptr;
  for (const QPointer<FullScreenLayer>& layer : openFullScreenLayers()) {
    if (layer && !layer->closing_ && layer->room_ == room) return layer;
  }
  return nullptr;
}

void FullScreenLayer::closeAll() {
  const QList<QPointer<FullScreenLayer>> open = openFullScreenLayers();
  for (const QPointer<FullScreenLayer>& layer : open) {
    if (layer) layer->close();
  }
}

QCoro::Task<> FullScreenLayer::requestClose() {
  if (asking_ || closing_) co_return;
  QPointer<FullScreenLayer> self(this);
  if (guard_) {
    asking_ = true;
    const CloseGuard guard = guard_;
    QCoro::Task<bool> asked = guard();
    const bool yes = co_await std::move(asked);
    if (!self) co_return;
    asking_ = false;
    if (!yes) co_return;
  }
  close();
}

void FullScreenLayer::close() {
  if (closing_) return;
  closing_ = true;
  openFullScreenLayers().removeAll(QPointer<FullScreenLayer>(this));
  const bool hadKeys = isAncestorOf(QApplication::focusWidget()) || hasFocus();
  OverlayPanel* front = nullptr;
  for (const QPointer<OverlayPanel>& panel : std::as_const(setAside_)) {
    if (!panel) continue;
    panel->show();
    front = panel;
  }
  setAside_.clear();
  // The keys go back to the sheet the game was opened from, not to the page
  // under it: handed over before the layer goes, so they never pass through
  // the page on the way.
  if (hadKeys && front) front->focusInside();
  hide();
  Q_EMIT closed();
  if (!room_.isEmpty()) Q_EMIT gameLayerClosings().done(0);
  deleteLater();
}

void FullScreenLayer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    QCoro::Task<> closing = requestClose();
    Q_UNUSED(closing)
    return;
  }
  PageLayer::keyPressEvent(event);
}

void reloadWhenAGameCloses(QObject* owner, std::function<void()> reload) {
  if (!owner || !reload) return;
  QObject::connect(&gameLayerClosings(), &CompletionRelay::done, owner, [reload = std::move(reload)] { reload(); },
                   Qt::QueuedConnection);
}

QCoro::Task<> showFullScreenLayer(QWidget* context, QWidget* content, QString room, FullScreenLayer::CloseGuard guard) {
  FullScreenLayer* layer = FullScreenLayer::open(context, content, std::move(room), std::move(guard));
  if (!layer) co_return;
  // Closed, or destroyed with its window; queued so the waiting code never
  // runs inside the layer's own calls.
  auto relay = std::make_unique<CompletionRelay>();
  CompletionRelay* r = relay.get();
  QObject::connect(layer, &FullScreenLayer::closed, r, [r] { Q_EMIT r->done(0); }, Qt::QueuedConnection);
  QObject::connect(layer, &QObject::destroyed, r, [r] { Q_EMIT r->done(0); }, Qt::QueuedConnection);
  co_await qCoro(r, &CompletionRelay::done);
}

}  // namespace tavrune
