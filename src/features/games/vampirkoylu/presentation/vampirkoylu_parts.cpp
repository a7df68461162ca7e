#include "features/games/vampirkoylu/presentation/vampirkoylu_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_kernel/l10n.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/widgets/material_icon.h"

namespace tavrune {

VkRoleLook vkRoleLook(const QString& code) {
  switch (vkRoleOf(code)) {
    case VkRole::Vampire:
      return {QStringLiteral("vk_role_vampir"), QStringLiteral("vk_hint_vampir"), QColor(kVkRed)};
    case VkRole::Doctor:
      return {QStringLiteral("vk_role_doktor"), QStringLiteral("vk_hint_doktor"), QColor(kVkGreen)};
    case VkRole::Seer:
      return {QStringLiteral("vk_role_gozcu"), QStringLiteral("vk_hint_gozcu"), QColor(kVkPurple)};
    case VkRole::Villager:
      break;
  }
  return {QStringLiteral("vk_role_koylu"), QStringLiteral("vk_hint_koylu"), QColor(255, 255, 255, 179)};
}

QLabel* vkText(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent) {
  QLabel* label = gameColourText(text, px, bold, colour, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

QLabel* vkPill(const QString& text, const QColor& colour, QWidget* parent) {
  auto* pill = new QLabel(text, parent);
  pill->setObjectName(QStringLiteral("vkPill"));
  pill->setTextFormat(Qt::PlainText);
  pill->setAlignment(Qt::AlignCenter);
  pill->setProperty("colour", colour.name());
  QFont f = pill->font();
  f.setPixelSize(14);
  f.setBold(true);
  pill->setFont(f);
  QColor fill = colour;
  fill.setAlpha(51);
  pill->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border:1px solid %2;border-radius:15px;"
                                     "padding:6px 16px;}")
                          .arg(fill.name(QColor::HexArgb), colour.name(QColor::HexArgb)));
  // One line while it fits a phone's column; only a longer text wraps, for
  // a wrapping label asks for a narrow width and would squeeze short ones.
  constexpr int kWidest = 520;
  pill->setWordWrap(QFontMetrics(f).horizontalAdvance(text) > kWidest);
  return pill;
}

QLabel* vkRoleLabel(const QString& code, QWidget* parent) {
  const VkRoleLook look = vkRoleLook(code);
  QLabel* label = vkText(L10n::t(look.labelKey), 15, true, look.colour, parent);
  label->setObjectName(QStringLiteral("vkRoleLabel"));
  label->setWordWrap(false);
  return label;
}

GameVoteChipLook vkChipLook(const QFont& base) {
  GameVoteChipLook look;
  look.fill = QColor(255, 255, 255, 14);
  look.border = QColor(255, 255, 255, 31);
  look.borderWidth = 1;
  look.markedBorder = QColor(kVkBlood);
  look.markedBorderWidth = 1.5;
  look.setFonts(base, 14, QFont::Normal, 13);
  look.countColour = QColor(kVkYellow);
  look.gap = 6;
  return look;
}

QPushButton* vkNextButton(std::function<void()> onTap, QWidget* parent) {
  auto* next = new QPushButton(materialIcon(QStringLiteral("skip_next"), Qt::white, 18),
                               L10n::t(QStringLiteral("vk_continue")), parent);
  next->setObjectName(QStringLiteral("vkNext"));
  next->setCursor(Qt::PointingHandCursor);
  next->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                     "padding:8px 20px;font-weight:bold;}")
                          .arg(QColor(kVkBlood).name()));
  QObject::connect(next, &QPushButton::clicked, next, [tap = std::move(onTap)] { tap(); });
  return next;
}

QWidget* vkPeekList(const QList<VkNetPeek>& peeks, QWidget* parent) {
  if (peeks.isEmpty()) return nullptr;
  auto* list = new QWidget(parent);
  list->setObjectName(QStringLiteral("vkPeeks"));
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  for (const VkNetPeek& peek : peeks) {
    const QString line = L10n::t(QStringLiteral("vk_night")) + QLatin1Char(' ') + QString::number(peek.n) +
                         QStringLiteral(": ") + peek.t + QStringLiteral(" — ") +
                         L10n::t(peek.v ? QStringLiteral("vk_seer_vampire") : QStringLiteral("vk_seer_clean"));
    QLabel* label = vkText(line, 13, peek.v, peek.v ? QColor(kVkRed) : QColor(255, 255, 255, 140), list);
    label->setObjectName(QStringLiteral("vkPeek"));
    column->addWidget(label);
  }
  return list;
}

QWidget* vkDeadBanner(const VampirkoyluNetState& s, QWidget* parent) {
  auto* banner = new QWidget(parent);
  banner->setObjectName(QStringLiteral("vkDeadBanner"));
  auto* column = new QVBoxLayout(banner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(vkPill(QStringLiteral("☠ ") + L10n::t(QStringLiteral("vk_dead_you")), QColor(kVkGrey), banner), 0,
                    Qt::AlignHCenter);
  if (!s.roles.isEmpty()) {
    QStringList entries;
    for (const VkSeatRole& seat : s.seatRoles())
      entries.append(seat.name + QStringLiteral(": ") + L10n::t(vkRoleLook(seat.role).labelKey));
    QLabel* all = vkText(entries.join(QStringLiteral(" · ")), 12, false, QColor(255, 255, 255, 150), banner);
    all->setObjectName(QStringLiteral("vkDeadRoles"));
    column->addWidget(all);
  }
  return banner;
}

}  // namespace tavrune
