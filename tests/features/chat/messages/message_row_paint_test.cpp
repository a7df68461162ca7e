#include "features/chat/messages/presentation/views/message_row_layout.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrune;

namespace {

// The largest difference of one colour channel between two pictures of one size.
int worstChannel(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
    }
  }
  return worst;
}

QImage facePicture() {
  QImage face(64, 64, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&face);
  p.fillRect(face.rect(), QColor(0x20, 0x90, 0xE0));
  p.fillRect(QRect(0, 32, 64, 32), QColor(0xF0, 0xC0, 0x30));
  p.fillRect(QRect(16, 8, 12, 12), Qt::white);
  return face;
}

}  // namespace

// An author's disc, with its initial or their picture, is drawn once and then
// copied into each row: the rows look as when the disc was drawn in every row,
// where the row starts at a fraction of a pixel too, and faded while it is sent.
TEST(MessageRowPaint, AvatarsLookAsDrawnInPlace) {
  const RowStyle style = RowStyle::fromTheme(true);
  struct Case {
    const char* name;
    bool picture;
    bool pending;
    QPointF origin;
  };
  const std::vector<Case> cases{
      {"an initial", false, false, QPointF(0, 0)},
      {"a picture", true, false, QPointF(0, 0)},
      {"a picture at a fraction of a pixel", true, false, QPointF(0.25, 3.5)},
      {"an initial being sent", false, true, QPointF(0, 0)},
      {"a picture being sent", true, true, QPointF(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowInput in;
    in.record = QJsonObject{{"id", 7}, {"username", "ayla"}, {"text", "hi"}, {"at", "2026-12-16T10:00:00Z"}};
    if (c.pending) in.record.insert("pending", true);
    in.nameColor = QColor(0xF5, 0x9E, 0x42);
    in.avatarColor = QColor(0x3B, 0xA5, 0x5D);
    in.showHeader = true;
    if (c.picture) in.avatar.image = facePicture();
    const RowLayout l = layoutRow(in, 500, style);
    ASSERT_FALSE(l.avatar.isNull());
    const QSize size(500, static_cast<int>(std::ceil(l.height)) + 4);
    QImage row(size, QImage::Format_ARGB32_Premultiplied);
    row.fill(style.background);
    {
      QPainter p(&row);
      paintRow(p, l, c.origin, style);
    }
    // The same row with its disc drawn over again in place, as each row drew it.
    QImage reference = row;
    {
      QPainter p(&reference);
      p.translate(c.origin);
      const QRectF disc = l.avatar;
      p.fillRect(disc.adjusted(-2, -2, 2, 2), style.background);
      p.setRenderHint(QPainter::Antialiasing);
      if (l.pending) p.setOpacity(0.6);
      p.setPen(Qt::NoPen);
      p.setBrush(in.avatarColor);
      p.drawEllipse(disc);
      if (c.picture) {
        QPainterPath circle;
        circle.addEllipse(disc);
        p.setClipPath(circle);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(disc, in.avatar.image);
        p.setClipping(false);
      } else {
        p.setPen(Qt::white);
        QFont f = style.name;
        f.setPixelSize(16);
        p.setFont(f);
        p.drawText(disc, Qt::AlignCenter, l.initial);
      }
    }
    EXPECT_LE(worstChannel(row, reference), 3);
    // The disc is there at all: its colour or the picture's at its middle.
    const QPoint middle = (l.avatar.center() + c.origin + QPointF(0, 10)).toPoint();
    EXPECT_NE(row.pixelColor(middle), style.background);
  }
}

// Reaction chips of one size and kind are drawn once and copied: each looks
// as when its frame was drawn in place, one's own with its ring and the
// others flat, at whatever fraction of a pixel the wrapping put them.
TEST(MessageRowPaint, ReactionChipsLookAsDrawnInPlace) {
  const RowStyle style = RowStyle::fromTheme(true);
  RowInput in;
  in.record = QJsonObject{{"id", 9},
                          {"username", "ayla"},
                          {"text", "hi"},
                          {"at", "2026-12-16T10:00:00Z"},
                          {"reactions", QJsonArray{QJsonObject{{"emoji", "ok"}, {"count", 2}, {"mine", true}},
                                                   QJsonObject{{"emoji", "yes"}, {"count", 11}},
                                                   QJsonObject{{"emoji", "ok"}, {"count", 3}}}}};
  in.nameColor = QColor(0xF5, 0x9E, 0x42);
  const RowLayout l = layoutRow(in, 500, style);
  ASSERT_EQ(l.chips.size(), 3u);
  const QSize size(500, static_cast<int>(std::ceil(l.height)) + 2);
  QImage row(size, QImage::Format_ARGB32_Premultiplied);
  row.fill(style.background);
  {
    QPainter p(&row);
    paintRow(p, l, QPointF(0, 0), style);
  }
  QImage reference = row;
  {
    QPainter p(&reference);
    p.setRenderHint(QPainter::Antialiasing);
    for (const RowLayout::Chip& chip : l.chips) {
      p.fillRect(chip.rect.adjusted(-1, -1, 1, 1), style.background);
      QColor fill = chip.mine ? style.accent : style.card;
      if (chip.mine) fill.setAlpha(50);
      p.setPen(chip.mine ? QPen(style.accent, 1) : Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(chip.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
      p.setFont(style.body.base);
      p.setPen(style.body.text);
      p.drawText(chip.rect, Qt::AlignCenter, chip.label);
    }
  }
  EXPECT_LE(worstChannel(row, reference), 3);
  EXPECT_NE(row.pixelColor(l.chips[0].rect.topLeft().toPoint() + QPoint(8, 0)), style.background) << "the ring";
}
