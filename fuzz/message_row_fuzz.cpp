// A message record as the message list lays out its row: the whole row
// (header, reply, body, embeds, components, attachments, stickers, poll,
// reactions) at a width from the first two bytes, painted, and hit-tested
// over a grid, in both directions and both layouts.
#include "fuzz_target.h"

#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/typography/script_fallbacks.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(message_row) {
  if (size < 3) return;
  installScriptFallbacks();
  const int width = 1 + (data[0] | (data[1] << 8)) % 1400;
  const unsigned flags = data[2];
  const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytesOf(data + 3, size - 3));
  if (!doc.isObject()) return;
  RowInput input;
  input.record = doc.object();
  input.viewer = QStringLiteral("demo");
  input.displayName = input.record.value(QStringLiteral("username")).toString();
  input.nameColor = Qt::white;
  input.avatarColor = Qt::darkCyan;
  input.showHeader = flags & 1;
  input.unreadDivider = flags & 2;
  input.highlighted = flags & 4;
  input.emoji = [](const QString&) { return QImage(4, 4, QImage::Format_ARGB32); };
  input.picture = [flags](const QString&, PictureSource) {
    RowPicture picture;
    if (flags & 8) picture.image = QImage(7, 5, QImage::Format_ARGB32);
    picture.failed = flags & 16;
    return picture;
  };
  input.audio = [](const QString&) { return AudioRowState{}; };
  input.filesBase = QStringLiteral("http://127.0.0.1:1/files");
  input.apiBase = QStringLiteral("http://127.0.0.1:1/api");
  if (flags & 32) input.poll = input.record.value(QStringLiteral("poll")).toObject();
  RowStyle style = RowStyle::fromTheme(flags & 64);
  style.rightToLeft = flags & 128;
  style.compact = flags & 16;
  const RowLayout row = layoutRow(input, width, style);
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  paintRow(painter, row, QPointF(0, -row.height / 2), style);
  painter.end();
  const qreal step = std::max<qreal>(13, row.height / 40);
  for (qreal y = 0; y < row.height; y += step) {
    for (qreal x = 0; x < row.width; x += 97) row.hitTest(QPointF(x, y));
  }
}
