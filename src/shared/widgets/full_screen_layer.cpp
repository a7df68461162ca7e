#include "shared/widgets/full_screen_layer.h"

#include "shared/widgets/completion_relay.h"

#include <QVBoxLayout>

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
  Q_EMIT closed(0);
  deleteLater();
}

QCoro::Task<> showFullScreenLayer(QWidget* context, QWidget* content) {
  FullScreenLayer* layer = FullScreenLayer::open(context, content);
  if (!layer) co_return;
  co_await CompletionRelay::waitFor(layer, &FullScreenLayer::closed, 0);
}

}  // namespace tavrune
