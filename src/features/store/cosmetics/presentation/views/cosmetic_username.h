#pragma once

#include "features/store/cosmetics/domain/entities/cosmetics.h"
#include "shared/cosmetics/cosmetic_name.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrune {

class UserCosmeticsFamily;

// The decoration a user's equipped items give their name.
CosmeticNameLook nameLookOf(const UserCosmetics& worn);

// A user name as others see it: the worn colour (else the fallback, else
// the text colour), the badge after it and the nameplate behind it, size 13,
// one line cut with an ellipsis. Follows the user's entry of the shared
// cosmetics lookup, asked once per name.
class CosmeticUsername : public QWidget {
  Q_OBJECT
 public:
  CosmeticUsername(QString username, QString text, std::optional<QColor> fallback, QFont::Weight weight,
                   QWidget* parent = nullptr);

  const CosmeticNameLook& look() const { return look_; }
  QString shownText() const { return look_.line(text_); }
  QColor shownColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow(const QString& key);

  QString username_;
  QString text_;
  std::optional<QColor> fallback_;
  QFont font_;
  CosmeticNameLook look_;
  QPointer<UserCosmeticsFamily> family_;
};

}  // namespace tavrune
