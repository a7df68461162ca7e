/*
 * Loads a banner in the background and paints it cropped to cover the widget. The constructor
 * fixes the height and starts load, which stores the image and asks for a repaint; until then
 * paintEvent draws nothing.
 */
#include "shared/profile/banner_picture.h"

#include "core/server/server_config.h"
#include "shared/profile/remote_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tavrune {

namespace {

// Banners are drawn across a dialog or a pane, under 100 px high; twice that
// for dense screens.
constexpr QSize kBannerFit(1200, 400);

}  // namespace

BannerPicture::BannerPicture(const QString& path, int height, int radius, OnFailure onFailure, QWidget* parent)
    : QWidget(parent), radius_(radius), onFailure_(onFailure) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  load(this, ServerConfig::fileUrl(path));
}

QCoro::Task<> BannerPicture::load(QPointer<BannerPicture> self, QString url) {
  QCoro::Task<QImage> loading = fetchRemoteImage(std::move(url), PictureSource::Service, kBannerFit);
  const QImage image = co_await std::move(loading);
  // The widget may have been destroyed during the wait; the QPointer is then null and no member
  // may be touched.
  if (!self) co_return;
  if (image.isNull()) {
    if (self->onFailure_ == OnFailure::Hide) self->hide();
    co_return;
  }
  self->image_ = image;
  self->update();
}

void BannerPicture::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(clip);
  }
  // Scaled to cover, then centred: a 1200 by 400 image in a 600 by 100 widget becomes 600 by 200
  // at y = -50, losing 50 pixels above and below.
  const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
  p.drawImage(QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), image_);
}

}  // namespace tavrune
