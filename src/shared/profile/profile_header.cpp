/*
 * Builds the top of a profile from its JSON and the two cosmetics. profileHeader puts a
 * CircleAvatar into a FramedAvatar, picks a banner and returns a HeaderStack holding both, or a
 * plain holder with the avatar when there is no banner. The framed avatar and the banner start
 * without a parent and get one from the stack or from the holder's layout.
 */
#include "shared/profile/profile_header.h"

#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "shared/cosmetics/cosmetic_banner.h"
#include "shared/cosmetics/framed_avatar.h"
#include "shared/profile/banner_picture.h"
#include "shared/profile/circle_avatar.h"

#include <QHBoxLayout>
#include <QResizeEvent>

namespace tavrune {

namespace {

constexpr int kBannerHeight = 84;
constexpr int kStackHeight = 116;
constexpr int kBareAvatarTop = 16;

// The banner across the top and the framed avatar centred at the bottom,
// overlapping it.
class HeaderStack : public QWidget {
 public:
  HeaderStack(QWidget* banner, QWidget* avatar, QWidget* parent) : QWidget(parent), banner_(banner), avatar_(avatar) {
    setObjectName(QStringLiteral("profileHeaderStack"));
    banner_->setParent(this);
    avatar_->setParent(this);
    // The two children overlap, so the avatar has to be the upper one in the stacking order.
    avatar_->raise();
    setFixedHeight(kStackHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(avatar_->sizeHint().width(), kStackHeight); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    banner_->setGeometry(0, 0, width(), kBannerHeight);
    const QSize a = avatar_->sizeHint();
    // Aligned to the bottom edge: an avatar 70 px high starts at 116 - 70 = 46, covers the lowest
    // 38 px of the banner and hangs 32 px below it.
    avatar_->setGeometry((width() - a.width()) / 2, height() - a.height(), a.width(), a.height());
  }

 private:
  QWidget* banner_;
  QWidget* avatar_;
};

// A missing key and a value that is not a string both give an empty string, so callers need only
// test isEmpty.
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
  // The path alone decides: once there is one, the cosmetic is not tried, even if the picture
  // later fails to load. An empty cosmetic object counts as none.
  if (!bannerPath.isEmpty()) {
    banner = new BannerPicture(bannerPath, kBannerHeight, 8, BannerPicture::OnFailure::KeepSpace);
    banner->setObjectName(QStringLiteral("profileBannerImage"));
  } else if (bannerCosmetic && !bannerCosmetic->isEmpty()) {
    banner = new CosmeticBanner(bannerCosmetic, kBannerHeight);
  }
  if (!banner) {
    // Centred like the name under it, clear of the card's top edge.
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("profileHeaderAvatar"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, kBareAvatarTop, 0, 0);
    row->addWidget(framed, 0, Qt::AlignHCenter);
    return holder;
  }
  return new HeaderStack(banner, framed, parent);
}

}  // namespace tavrune
