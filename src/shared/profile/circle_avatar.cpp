/*
 * Paints a round avatar that starts as an initial on a filled circle and changes to a picture once
 * one arrives. The constructor starts the fetch without waiting for it; loadInto hands the decoded
 * image to setImage, whose repaint makes paintEvent take the picture branch.
 */
#include "shared/profile/circle_avatar.h"

#include "core/server/server_config.h"
#include "shared/profile/remote_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tavrune {

namespace {

// The QPointer turns null if the widget is destroyed during the fetch, so a late picture is
// dropped. A null image leaves the initial showing.
QCoro::Task<> loadInto(QPointer<CircleAvatar> avatar, QString url, QSize fitInside) {
  QCoro::Task<QImage> loading = fetchRemoteImage(std::move(url), PictureSource::Service, fitInside);
  const QImage image = co_await std::move(loading);
  if (avatar && !image.isNull()) avatar->setImage(image);
}

}  // namespace

CircleAvatar::CircleAvatar(int radius, const QColor& fill, const QString& imagePath, const QString& initial,
                           int initialSize, QWidget* parent)
    : QWidget(parent), fill_(fill), initial_(initial), initialSize_(initialSize) {
  setObjectName(QStringLiteral("circleAvatar"));
  setFixedSize(radius * 2, radius * 2);
  // Twice the drawn size, for high-density screens.
  if (!imagePath.isEmpty()) loadInto(this, ServerConfig::fileUrl(imagePath), QSize(radius * 4, radius * 4));
}

void CircleAvatar::setImage(const QImage& image) {
  image_ = image;
  update();
}

void CircleAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawEllipse(box);
  if (!image_.isNull()) {
    QPainterPath clip;
    clip.addEllipse(box);
    p.setClipPath(clip);
    // Cover the circle, cropping the longer side.
    const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // Centred on the box, so both ends lose the same amount: a 200x100 picture in a 64 px circle
    // scales to 128x64 and loses 32 px left and right.
    p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image_);
    return;
  }
  QFont f = font();
  f.setPixelSize(initialSize_);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, initial_);
}

}  // namespace tavrune
