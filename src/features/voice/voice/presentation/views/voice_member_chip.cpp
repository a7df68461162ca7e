#include "features/voice/voice/presentation/views/voice_member_chip.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/text_helpers.h"
#include "core/realtime/identity_store.h"
#include "core/time/clock.h"
#include "shared/a11y/accessible_control.h"
#include "shared/a11y/voice_presence_words.h"
#include "shared/profile/circle_avatar.h"
#include "shared/status/presence_colour.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace tavrune {

namespace {

constexpr int kChipAvatarRadius = 18;
constexpr qreal kChipRing = 2.5;
constexpr int kChipAvatarBox = 2 * kChipAvatarRadius + 6;  // avatar, ring and its gap
constexpr int kChipBadge = 16;

QLabel* chipBadge(const QString& icon, QWidget* parent) {
  auto* badge = materialIconLabel(icon, 11, QColor(0xED, 0x42, 0x45), parent);
  badge->setFixedSize(kChipBadge, kChipBadge);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("background:#1E1F22;border-radius:8px;"));
  return badge;
}

}  // namespace

VoiceMemberChip::VoiceMemberChip(const VoiceChipLook& look, bool withMenu, QWidget* parent) : QWidget(parent), look_(look) {
  const QString& name = look_.member.name;
  setObjectName(QStringLiteral("voiceChip_") + name);
  setFixedSize(kWidth, 64);
  const IdentityStore& ids = IdentityStore::instance();
  const QString colour = ids.colourFor(name, QString());
  const QColor fill = colour.isEmpty() ? kBrand() : QColor::fromRgb(hexColor(colour));
  const int left = (kWidth - kChipAvatarBox) / 2;
  auto* avatar = new CircleAvatar(kChipAvatarRadius, fill, ids.avatarFor(name, QString()), avatarInitial(name), 15, this);
  avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
  avatar->move(left + 3, 3);
  const int right = left + kChipAvatarBox - kChipBadge;
  const int bottom = kChipAvatarBox - kChipBadge;
  if (look_.member.muted) chipBadge(QStringLiteral("mic_off"), this)->move(right, bottom);
  if (look_.serverDeafened) chipBadge(QStringLiteral("headset_off"), this)->move(left, bottom);
  if (look_.locallyMuted) chipBadge(QStringLiteral("volume_off"), this)->move(left, 0);
  if (look_.member.bot) {
    auto* bot = materialIconLabel(QStringLiteral("smart_toy"), 13, kBrand(), this);
    bot->move(right + 2, 0);
  }
  QString line = ids.displayName(name);
  if (look_.member.me) line += t("you_suffix");
  const QString prefix = QString(look_.member.bot ? QStringLiteral("🤖 ") : QString()) +
                         (look_.member.premium ? QStringLiteral("⭐ ") : QString());
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(QStringLiteral("voiceChipName"));
  label->setAlignment(Qt::AlignHCenter);
  QFont f = label->font();
  f.setPixelSize(11);
  label->setFont(f);
  label->setGeometry(0, kChipAvatarBox + 4, kWidth, 16);
  label->setText(QFontMetrics(f).elidedText(prefix + line, Qt::ElideRight, kWidth));
  label->setAccessibleName(prefix + line);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // What the ring and the badges show, for a reader; Enter or Space is the
  // tap, and the menu key (or Shift+F10) the long press.
  makeActivatable(this, [this] { Q_EMIT tapped(look_.member.name); });
  setAccessibleName(prefix + line);
  setAccessibleDescription(voicePresenceWords(VoicePresence{look_.member.talking, look_.member.muted,
                                                            look_.serverDeafened, look_.locallyMuted}));
  if (!look_.member.me && withMenu) {
    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName(QStringLiteral("voiceChipMenu"));
    menuButton_->setAccessibleName(t("member_menu"));
    menuButton_->setIcon(materialIcon(QStringLiteral("more_vert"), Qt::white, 14));
    menuButton_->setIconSize(QSize(14, 14));
    menuButton_->setFixedSize(18, 18);
    menuButton_->setAutoRaise(true);
    menuButton_->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,160);border-radius:9px;}"));
    menuButton_->move(kWidth - 18, 0);
    menuButton_->hide();
    connect(menuButton_, &QToolButton::clicked, this,
            [this] { Q_EMIT menuRequested(look_.member.name, QCursor::pos()); });
    longPress_ = Clock::instance().createTimer(this);
    longPress_->setSingleShot(true);
    connect(longPress_, &Timer::timeout, this, [this] {
      longPressed_ = true;
      Q_EMIT menuRequested(look_.member.name, mapToGlobal(pressAt_));
    });
  }
}

void VoiceMemberChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(QPointF((kWidth - kChipAvatarBox) / 2 + 3 - kChipRing / 2 - 0.5, 3 - kChipRing / 2 - 0.5),
                    QSizeF(2 * kChipAvatarRadius + kChipRing + 1, 2 * kChipAvatarRadius + kChipRing + 1));
  if (look_.member.talking) {
    p.setPen(QPen(QColor(0x23, 0xA5, 0x5A), kChipRing));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
  }
  if (!look_.member.bot) {
    const QColor dot = presenceColour(IdentityStore::instance().statusFor(look_.member.name, QString()));
    const QRectF box(ring.right() - 11, ring.top(), 11, 11);
    p.setPen(QPen(QColor(0x1E, 0x1F, 0x22), 2));
    p.setBrush(dot);
    p.drawEllipse(box);
  }
}

void VoiceMemberChip::mousePressEvent(QMouseEvent* event) {
  longPressed_ = false;
  pressAt_ = event->position().toPoint();
  if (longPress_ && event->button() == Qt::LeftButton) longPress_->start(kLongPressMs);
}

void VoiceMemberChip::mouseReleaseEvent(QMouseEvent* event) {
  if (longPress_) longPress_->stop();
  if (event->button() != Qt::LeftButton || longPressed_ || !rect().contains(event->position().toPoint())) return;
  Q_EMIT tapped(look_.member.name);
}

void VoiceMemberChip::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool menuKey = (event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                       (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
  if (!menuButton_ || !menuKey) return QWidget::keyPressEvent(event);
  event->accept();
  Q_EMIT menuRequested(look_.member.name, mapToGlobal(rect().center()));
}

void VoiceMemberChip::contextMenuEvent(QContextMenuEvent* event) {
  if (!menuButton_) return;
  Q_EMIT menuRequested(look_.member.name, event->globalPos());
}

void VoiceMemberChip::enterEvent(QEnterEvent*) {
  if (menuButton_) menuButton_->show();
}

void VoiceMemberChip::leaveEvent(QEvent*) {
  if (menuButton_) menuButton_->hide();
}

}  // namespace tavrune
