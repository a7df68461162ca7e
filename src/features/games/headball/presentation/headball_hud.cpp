/*
 * Lays the score bar, the kick-off banner and a player's four round buttons over the game view.
 * show() takes the look of a frame, then sizes the buttons, places them and rebuilds the widget's
 * mask; a resize repeats this with the look last given. One choice, buttons under the field or
 * beside it, decides the button places, the width of the score bar and the margins reported to the
 * game view, so the three agree while they are worked out from the same size and look. Presses go
 * straight to the game object, which must outlive the buttons.
 */
#include "features/games/headball/presentation/headball_hud.h"

#include "core/app_kernel/l10n.h"
#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/presentation/headball_palette.h"
#include "features/games/headball/presentation/headball_scene.h"
#include "features/games/platform/presentation/field_play_area.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/widgets/material_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRegion>

namespace tavrune {

namespace {

QFont hudFont(const QFont& base, int px, QFont::Weight weight) {
  QFont f = base;
  f.setPixelSize(px);
  f.setWeight(weight);
  return f;
}

}  // namespace

HeadballHoldButton::HeadballHoldButton(const QString& icon, QColor colour, bool big, std::function<void()> down,
                                       std::function<void()> up, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), colour_(colour), big_(big) {
  setFocusPolicy(Qt::NoFocus);
  // Gives the button its fixed size at once, since the HUD works out its bands from the buttons'
  // heights and widths.
  setCompact(false);
  // Either callback may be empty, as `up` is for kick and jump, and calling an empty std::function
  // throws.
  connect(this, &QAbstractButton::pressed, this, [down = std::move(down)] {
    if (down) down();
  });
  connect(this, &QAbstractButton::released, this, [up = std::move(up)] {
    if (up) up();
  });
}

void HeadballHoldButton::setCompact(bool compact) {
  compact_ = compact;
  const int d = compact ? (big_ ? 68 : 56) : (big_ ? 84 : 68);
  setFixedSize(d, d);
}

void HeadballHoldButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset of 1 leaves room for the outer half of the 1.5 px outline, which the widget's edge
  // would cut.
  const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
  QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
  fill.setColorAt(0, isDown() ? colour_.darker(130) : colour_.lighter(115));
  fill.setColorAt(1, isDown() ? colour_.darker(160) : colour_);
  p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
  p.setBrush(fill);
  p.drawEllipse(disc);
  const int iconPx = compact_ ? (big_ ? 36 : 30) : (big_ ? 44 : 36);
  const QPixmap glyph = materialIcon(icon_, Qt::white, iconPx).pixmap(iconPx, iconPx);
  p.drawPixmap(QPointF((width() - iconPx) / 2.0, (height() - iconPx) / 2.0), glyph);
}

HeadballHud::HeadballHud(HeadballGame& game, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("headballHud"));
  setAttribute(Qt::WA_TranslucentBackground);
  HeadballGame* g = &game;
  const QColor move = QColor::fromRgba(0xAA2E86FF);
  // Letting go of either arrow sends 0, which ends the run whichever way it went.
  left_ = new HeadballHoldButton(QStringLiteral("arrow_back"), move, false, [g] { g->pressMove(-1); },
                                 [g] { g->pressMove(0); }, this);
  left_->setObjectName(QStringLiteral("headballLeft"));
  left_->setAccessibleName(L10n::t(QStringLiteral("hb_run_left")));
  right_ = new HeadballHoldButton(QStringLiteral("arrow_forward"), move, false, [g] { g->pressMove(1); },
                                  [g] { g->pressMove(0); }, this);
  right_->setObjectName(QStringLiteral("headballRight"));
  right_->setAccessibleName(L10n::t(QStringLiteral("hb_run_right")));
  kick_ = new HeadballHoldButton(QStringLiteral("sports_soccer"), QColor::fromRgba(hb::kKickOrange), false,
                                 [g] { g->requestKick(); }, {}, this);
  kick_->setObjectName(QStringLiteral("headballKick"));
  kick_->setAccessibleName(L10n::t(QStringLiteral("kick")));
  jump_ = new HeadballHoldButton(QStringLiteral("keyboard_double_arrow_up"), QColor::fromRgba(hb::kJumpGreen), true,
                                 [g] { g->requestJump(); }, {}, this);
  jump_->setObjectName(QStringLiteral("headballJump"));
  jump_->setAccessibleName(L10n::t(QStringLiteral("hb_jump")));
  // The buttons repeat the field's keys: the keyboard plays from the field.
  markOnScreenKeys(this);
}

bool HeadballHud::compact() const { return fieldSurfaceIsShort(this); }

int HeadballHud::bottomGap() const { return compact() ? 14 : 30; }

int HeadballHud::sideGap() const { return compact() ? 16 : 24; }

int HeadballHud::buttonGap() const { return compact() ? 10 : 14; }

// Gap, tallest button and a little air above it: 30 + 84 + 10 = 124 at full size, 14 + 68 + 6 = 88
// when compact.
int HeadballHud::belowBand() const { return bottomGap() + jump_->height() + (compact() ? 6 : 10); }

// The jump button is the widest, so its width sets the column: 2 * 24 + 84 = 132 at full size, 2 *
// 16 + 68 = 100 when compact.
int HeadballHud::sideBand() const { return 2 * sideGap() + jump_->width(); }

int HeadballHud::columnHeight() const { return left_->height() + buttonGap() + jump_->height(); }

// Under the field while that leaves it the larger; beside it, one button
// over the other at each side, when the view is wide for its height.
bool HeadballHud::buttonsBeside() const {
  // A column needs its own height and 12 px to spare, and the two bands must leave some width for
  // the field, or the second fit would get nothing to scale into.
  if (columnHeight() + 12 > height() || 2 * sideBand() >= width()) return false;
  // With a 1400 by 720 field, a compact view of 1000 by 400 fits at 0.416 above a band of 88, and
  // at 0.533 between two bands of 100, so the buttons go beside. A tie keeps them under the field.
  const double below = headballFit(width(), height() - belowBand()).scale;
  const double beside = headballFit(width() - 2 * sideBand(), height()).scale;
  return beside > below;
}

QMargins HeadballHud::keptClear() const {
  // This reads the last look, so the margins stay empty until show() has reported a seated player.
  if (!look_.seated) return {};
  if (buttonsBeside()) return QMargins(sideBand(), 0, sideBand(), 0);
  return QMargins(0, 0, 0, belowBand());
}

// This hides QWidget::show() for callers holding a HeadballHud: it takes a frame's look and leaves
// the widget's own visibility alone. The buttons get their size before place(), which reads it.
void HeadballHud::show(const HeadballHudLook& look) {
  look_ = look;
  for (HeadballHoldButton* b : {left_, right_, kick_, jump_}) {
    b->setVisible(look.controls);
    b->setCompact(compact());
  }
  place();
  update();
}

QRectF HeadballHud::scoreBarRect() const {
  // Leaves at least 70 px free at each side: a compact view 400 wide gets a bar of 260, one 600
  // wide the full 360.
  double w = std::min(width() - 140.0, compact() ? 360.0 : 440.0);
  // Between the button columns when they stand beside the field.
  if (look_.seated && buttonsBeside()) w = std::min(w, width() - 2.0 * sideBand());
  return QRectF((width() - w) / 2, compact() ? 6 : 14, w, compact() ? 30 : 38);
}

QRectF HeadballHud::bannerRect() const { return QRectF((width() - 220) / 2.0, compact() ? 42 : 66, 220, 34); }

void HeadballHud::place() {
  const int side = sideGap();
  const int bottom = bottomGap();
  const int gap = buttonGap();
  const bool rtl = isRightToLeft();
  const bool beside = buttonsBeside();
  // Movement at the start corner, actions at the end corner: in a row under
  // the field, or one over the other beside it.
  auto group = [&](HeadballHoldButton* first, HeadballHoldButton* second, bool atLeft) {
    if (beside) {
      const int middle = atLeft ? sideBand() / 2 : width() - sideBand() / 2;
      // Down at the bottom gap, or in the middle of a view too low for it.
      const int lowest = height() - std::min(bottom, (height() - columnHeight()) / 2);
      // `second` stands at the bottom with `first` above it. In a compact view 150 high the column
      // of 134 leaves 16, so the bottom gap drops from 14 to 8: `second` starts at 74, `first` at
      // 8, with equal space above and below.
      second->move(middle - second->width() / 2, lowest - second->height());
      first->move(middle - first->width() / 2, lowest - second->height() - gap - first->height());
      return;
    }
    const int h = std::max(first->height(), second->height());
    const int total = first->width() + gap + second->width();
    int x = atLeft ? side : width() - side - total;
    HeadballHoldButton* order[2] = {first, second};
    // Mirrored along with the corner, so jump, second in its group, stays the outermost of the two
    // actions.
    if (rtl) std::swap(order[0], order[1]);
    for (HeadballHoldButton* b : order) {
      // Centres a smaller button on the row: beside the 84 px jump button, the 68 px kick button
      // sits 8 px lower than the row's top.
      b->move(x, height() - bottom - h + (h - b->height()) / 2);
      x += b->width() + gap;
    }
  };
  group(left_, right_, !rtl);
  group(kick_, jump_, rtl);
  // The mask cuts painting as well as the pointer, so whatever paintEvent() draws must also be
  // added here. toAlignedRect() rounds outwards and keeps the soft edges.
  QRegion mask(scoreBarRect().toAlignedRect());
  if (look_.kickOff) mask += bannerRect().toAlignedRect();
  for (HeadballHoldButton* b : {left_, right_, kick_, jump_}) {
    if (look_.controls) mask += QRegion(b->geometry(), QRegion::Ellipse);
  }
  setMask(mask);
}

void HeadballHud::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sizes first: both the choice of layout and the positions are measured from the buttons.
  for (HeadballHoldButton* b : {left_, right_, kick_, jump_}) b->setCompact(compact());
  place();
}

void HeadballHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The bar's sides are the field's sides in every language.
  p.setLayoutDirection(Qt::LeftToRight);
  const bool c = compact();
  const QRectF bar = scoreBarRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
  const QFont nameFont = hudFont(font(), c ? 12 : 15, QFont::DemiBold);
  const QFont scoreFont = hudFont(font(), c ? 16 : 20, QFont::ExtraBold);
  const QString score = QStringLiteral("%1 : %2").arg(look_.leftScore).arg(look_.rightScore);
  // The box grows with the score, 10 px of air at each side, and the names get what is left.
  const double scoreW = QFontMetricsF(scoreFont).horizontalAdvance(score) + 20;
  const QRectF scoreBox(bar.center().x() - scoreW / 2, bar.top() + 3, scoreW, bar.height() - 6);
  p.setBrush(QColor(0x0B, 0x10, 0x1A, 230));
  p.drawRoundedRect(scoreBox, 8, 8);
  p.setFont(scoreFont);
  p.setPen(QColor::fromRgba(hb::kScoreGold));
  p.drawText(scoreBox, Qt::AlignCenter, score);
  // Both sides of the bar read the same in every language: the left of
  // the field is the left of the bar.
  const double dot = 12;
  const QColor leftDot = QColor::fromRgba(look_.leftBlue ? hb::kSeat1Blue : hb::kSeat0Red);
  const QColor rightDot = QColor::fromRgba(look_.leftBlue ? hb::kSeat0Red : hb::kSeat1Blue);
  const QPointF leftDotAt(bar.left() + 18, bar.center().y());
  const QPointF rightDotAt(bar.right() - 18, bar.center().y());
  for (const auto& [at, colour] : {std::pair{leftDotAt, leftDot}, std::pair{rightDotAt, rightDot}}) {
    QColor glow = colour;
    glow.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(at, dot * 0.9, dot * 0.9);
    p.setBrush(colour);
    p.drawEllipse(at, dot / 2, dot / 2);
  }
  p.setFont(nameFont);
  p.setPen(Qt::white);
  const QFontMetricsF fm(nameFont);
  // Each name keeps 12 px from its dot's centre and 6 px from the score box, which is where the 18
  // comes from. Longer names are elided to that width.
  const QRectF leftText(leftDotAt.x() + 12, bar.top(), scoreBox.left() - leftDotAt.x() - 18, bar.height());
  const QRectF rightText(scoreBox.right() + 6, bar.top(), rightDotAt.x() - scoreBox.right() - 18, bar.height());
  p.drawText(leftText, Qt::AlignVCenter | Qt::AlignLeft,
             fm.elidedText(look_.leftName, Qt::ElideRight, leftText.width()));
  p.drawText(rightText, Qt::AlignVCenter | Qt::AlignRight,
             fm.elidedText(look_.rightName, Qt::ElideRight, rightText.width()));
  if (look_.kickOff) {
    // The banner is translated text and has no field side to match, so it goes back to the
    // widget's own direction.
    p.setLayoutDirection(layoutDirection());
    const QRectF banner = bannerRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawRoundedRect(banner, 10, 10);
    p.setPen(QColor::fromRgba(hb::kScoreGold));
    p.setFont(hudFont(font(), c ? 14 : 16, QFont::Bold));
    p.drawText(banner, Qt::AlignCenter, L10n::t(QStringLiteral("hb_kickoff")));
  }
}

}  // namespace tavrune
