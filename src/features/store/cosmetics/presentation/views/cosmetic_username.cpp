/*
 * Paints a user name with the decoration of that user's worn cosmetics and keeps it current. The
 * constructor looks the user up in the shared family and subscribes to its signals; follow() then
 * reads the entry again and repaints only when the look differs. The size hint and the painting
 * use the same font, text and look, so a new look needs a new layout as well as a repaint.
 */
#include "features/store/cosmetics/presentation/views/cosmetic_username.h"

#include "core/di/provider_container.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrune {

CosmeticNameLook nameLookOf(const UserCosmetics& worn) {
  return CosmeticNameLook{worn.value(QStringLiteral("namecolor")).data, worn.value(QStringLiteral("badge")).data,
                          worn.value(QStringLiteral("nameplate")).data};
}

CosmeticUsername::CosmeticUsername(QString username, QString text, std::optional<QColor> fallback,
                                   QFont::Weight weight, QWidget* parent)
    : QWidget(parent), username_(std::move(username)), text_(std::move(text)), fallback_(std::move(fallback)) {
  setObjectName(QStringLiteral("cosmetic_username"));
  font_ = font();
  font_.setPixelSize(13);
  font_.setWeight(weight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(text_);
  // Without an app container or with a blank name nothing is subscribed: family_ stays null and
  // the name keeps its initial look.
  if (hasAppContainer() && !username_.trimmed().isEmpty()) {
    std::shared_ptr<UserCosmeticsFamily> family = appContainer().read(userCosmeticsProvider);
    family_ = family.get();
    connect(family.get(), &UserCosmeticsFamily::filled, this, &CosmeticUsername::follow);
    // Passes the widget's own normalized name, so this signal gets past the key check in follow().
    connect(family.get(), &NotifierBase::changed, this, [this] { follow(username_.trimmed().toLower()); });
    look_ = nameLookOf(family->lookup(username_));
  }
}

void CosmeticUsername::follow(const QString& key) {
  // Keys are compared trimmed and in lower case: for the name " Anna " only the key "anna" goes
  // on.
  if (!family_ || key != username_.trimmed().toLower()) return;
  const CosmeticNameLook next = nameLookOf(family_->lookup(username_));
  if (next == look_) return;
  look_ = next;
  updateGeometry();
  update();
}

QColor CosmeticUsername::shownColor() const { return look_.colorFor(fallback_, palette().color(QPalette::WindowText)); }

QSize CosmeticUsername::sizeHint() const {
  const QFontMetrics fm(font_);
  return {cosmeticNameWidth(font_, text_, look_) + 2, fm.height() + (look_.hasPlate() ? 2 * kNameplatePadY : 0)};
}

QSize CosmeticUsername::minimumSizeHint() const { return {QFontMetrics(font_).horizontalAdvance(QStringLiteral("…")) + 12, sizeHint().height()}; }

void CosmeticUsername::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintCosmeticName(p, rect(), text_, look_, fallback_, palette().color(QPalette::WindowText), font_, layoutDirection());
}

}  // namespace tavrune
