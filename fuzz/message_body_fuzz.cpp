// A message text as a message row lays it out and paints it: the markup plan,
// the body layout at a width from the first two bytes, a paint and hit tests.
#include "fuzz_target.h"

#include "features/chat/messages/domain/markup/message_body_plan.h"
#include "features/chat/messages/presentation/views/message_body_layout.h"
#include "shared/typography/script_fallbacks.h"

#include <QImage>
#include <QPainter>

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(message_body) {
  if (size < 2) return;
  installScriptFallbacks();
  const qreal width = 1 + (data[0] | (data[1] << 8)) % 1200;
  const QString text = fuzz::textOf(data + 2, size - 2);
  const markup::BodyPlan plan = markup::planMessageBody(text, QStringLiteral("demo"), [](const QString& name) {
    return name.size() % 2 ? std::optional<QString>(QStringLiteral("/emoji/") + name) : std::nullopt;
  });
  const BodyLayout body(plan, {0, 1}, width, BodyStyle::fromTheme(true),
                        [](const QString&) { return QImage(4, 4, QImage::Format_ARGB32); });
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  body.paint(painter, QPointF(0, -body.height() / 2));
  painter.end();
  for (qreal y = 0; y < body.height(); y += 17) body.hitTest(QPointF(width / 2, y));
  body.plainText();
}
