#include "shared/profile/profile_header.h"

#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "core/server/server_config.h"
#include "shared/cosmetics/cosmetic_banner.h"
#include "shared/cosmetics/framed_avatar.h"
#include "shared/profile/circle_avatar.h"
#include "shared/profile/remote_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>

namespace tavrune {

namespace {

constexpr int kBannerHeight = 84;
constexpr int kStackHeight = 116;
// A banner is drawn across a dialog, 84 px high; twice that for dense screens.
constexpr QSize kBannerFit(1200, 400);

// The banner picture, cropped to cover; an empty 84 px space until (or
// unless) it loads.
class BannerImage : public QWidget {
 public:
  BannerImage(const QString& path, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profileBannerImage"));
    setFixedHeight(kBannerHeight);
    load(this, ServerConfig::fileUrl(path));
  }
  void setImage(const QImage& image) {
    image_ = image;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), image_);
  }

 private:
  static QCoro::Task<> load(QPointer<BannerImage> self, QString url) {
    QCoro::Task<QImage> loading = fetchRemoteImage(std::move(url), PictureSource::Service, kBannerFit);
    const QImage image = co_await std::move(loading);
    if (self && !image.isNull()) self->setImage(image);
  }
  QImage image_;
};

// The banner across the top and the framed avatar centred at the bottom,
// overlapping it.
class HeaderStack : public QWidget {
 public:
  HeaderStack(QWidget* banner, QWidget* avatar, QWidget* parent) : QWidget(parent), banner_(banner), avatar_(avatar) {
    setObjectName(QStringLiteral("profileHeaderStack"));
    banner_->setParent(this);
    avatar_->setParent(this);
    avatar_->raise();
    setFixedHeight(kStackHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(avatar_->sizeHint().width(), kStackHeight); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    banner_->setGeometry(0, 0, width(), kBannerHeight);
    const QSize a = avatar_->sizeHint();
    avatar_->setGeometry((width() - a.width()) / 2, height() - a.height(), a.width(), a.height());
  }

 private:
  QWidget* banner_;
  QWidget* avatar_;
};

QString textOf(const QJsonObject& profile, const char* key) {
  const QJsonValue v = profile.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

}  // namespace

QWidget* profileHeader(const QJsonObject& profile, const QString& username,
                       const std::optional<QJsonObject>& bannerCosmetic,
                       const std::optional<QJsonObject>& frameCosmetic, QWidget* parent) {
  const QString avatarPath = textOf(profile, "avatarUrl");
  const QColor fill = QColor::fromRgba(hexColor(json::text(profile.value(QStringLiteral("avatarColor")))));
  auto* circle = new CircleAvatar(32, fill, avatarPath, avatarInitial(username), 24);
  auto* framed = new FramedAvatar(circle, frameCosmetic, 3);

  const QString bannerPath = textOf(profile, "bannerUrl");
  QWidget* banner = nullptr;
  if (!bannerPath.isEmpty()) {
    banner = new BannerImage(bannerPath, nullptr);
  } else if (bannerCosmetic && !bannerCosmetic->isEmpty()) {
    banner = new CosmeticBanner(bannerCosmetic, kBannerHeight);
  }
  if (!banner) {
    framed->setParent(parent);
    return framed;
  }
  return new HeaderStack(banner, framed, parent);
}

}  // namespace tavrune
