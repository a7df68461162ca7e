#include "shared/widgets/full_screen_layer.h"

#include "shared/widgets/completion_relay.h"

#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace tavrune {

FullScreenLayer::FullScreenLayer(QWidget* window, QWidget* content) : WindowLayer(window), content_(content) {
  setObjectName(QStringLiteral("fullScreenLayer"));
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
  connect(content, &QObject::destroyed, this, [this] {
    content_ = nullptr;
    close();
  });
  relayout();
  raise();
  content->setFocus();
}

FullScreenLayer* FullScreenLayer::open(QWidget* context, QWidget* content) {
  if (!context || !content) {
    delete content;
    return nullptr;
  }
  return new FullScreenLayer(context->window(), content);
}

FullScreenLayer* FullScreenLayer::holding(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* layer = qobject_cast<FullScreenLayer*>(w)) return layer;
  }
  return nullptr;
}

void FullScreenLayer::close() {
  if (closing_) return;
  closing_ = true;
  hide();
  Q_EMIT closed();
  deleteLater();
}

QCoro::Task<> showFullScreenLayer(QWidget* context, QWidget* content) {
  FullScreenLayer* layer = FullScreenLayer::open(context, content);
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
