/*
 * Builds, places and paints the popup card that lists text actions. The constructor makes one row
 * per item and fixes the window's size, which popup then needs to work out a position before
 * showing it. The window is larger than the visible card by a shadow margin on each side, so sizes
 * and positions are converted between the two. Theme darkness and translucency are read once, at
 * construction, and steer every later paint.
 */
#include "shared/widgets/text_context_menu.h"

#include "shared/desktop/window_blending.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/text_menu_row.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kInset = 8;
constexpr int kMinWidth = 168;
constexpr int kCardMaxWidth = 288;
constexpr int kCardPadding = 4;
constexpr int kCardRadius = 10;

}  // namespace

TextMenuPlatform currentTextMenuPlatform() {
#if defined(Q_OS_ANDROID)
  return TextMenuPlatform::android;
#elif defined(Q_OS_IOS)
  return TextMenuPlatform::ios;
#elif defined(Q_OS_MACOS)
  return TextMenuPlatform::macos;
#elif defined(Q_OS_WIN)
  return TextMenuPlatform::windows;
#else
  return TextMenuPlatform::linuxDesktop;
#endif
}

std::optional<QString> textMenuHint(TextMenuItemKind kind, TextMenuPlatform platform) {
  // Touch platforms get no hint; macOS gets the command sign, and each remaining platform the
  // Ctrl+ form.
  if (platform == TextMenuPlatform::android || platform == TextMenuPlatform::ios) return std::nullopt;
  const bool mac = platform == TextMenuPlatform::macos;
  const QString modifier = mac ? QStringLiteral("⌘") : QStringLiteral("Ctrl+");
  switch (kind) {
    case TextMenuItemKind::cut:
      return modifier + u'X';
    case TextMenuItemKind::copy:
      return modifier + u'C';
    case TextMenuItemKind::paste:
      return modifier + u'V';
    case TextMenuItemKind::selectAll:
      return modifier + u'A';
    case TextMenuItemKind::other:
      break;
  }
  return std::nullopt;
}

QPoint placeTextMenu(const QRect& screen, const QSize& card, QPoint primary, std::optional<QPoint> secondary,
                     int topPadding) {
  const QRect area = screen.adjusted(kInset, topPadding + kInset, -kInset, -kInset);
  QPoint at;
  if (secondary) {
    // With a card 100 high and no top padding on a screen starting at 0, a primary y of 300 gives
    // 192, which fits. A primary y of 100 gives -8, above the area's top of 8, so the card goes
    // below the secondary anchor.
    const int above = primary.y() - kInset - card.height();
    at = QPoint(primary.x() - card.width() / 2, above >= area.top() ? above : secondary->y() + kInset);
  } else {
    at = primary;
    // QRect's right() is the last pixel inside, hence the + 1. On a 1000 by 800 screen the area
    // ends at 992 by 792, so a 200 by 100 card asked for at (900, 750) flips both ways to (700,
    // 650).
    if (at.x() + card.width() > area.right() + 1) at.rx() -= card.width();
    if (at.y() + card.height() > area.bottom() + 1) at.ry() -= card.height();
  }
  // Catches what flipping leaves outside. The inner max keeps the upper bound from falling below
  // the lower one, which std::clamp forbids; a card larger than the area is pinned to its left or
  // top edge.
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - card.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - card.height())));
  return at;
}

AppTextContextMenu::AppTextContextMenu(const std::vector<TextMenuItem>& items, QWidget* parent,
                                       TextMenuPlatform platform)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      dark_(currentTheme().dark) {
  setObjectName(QStringLiteral("appTextContextMenu"));
  translucent_ = makeTranslucentWhereWindowsBlend(this);
  // The menu deletes itself once closed, so a pointer to it must not be kept past that without a
  // guard.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  const int m = kShadowMargin + kCardPadding;
  column->setContentsMargins(m, m, m, m);
  column->setSpacing(0);
  int widest = 0;
  std::vector<TextMenuRow*> rows;
  for (const TextMenuItem& item : items) {
    auto* row = new TextMenuRow(item.label, textMenuHint(item.kind, platform), dark_, this);
    auto action = item.action;
    connect(row, &TextMenuRow::clicked, this, [this, action] {
      // Closes first, so the popup is gone before the action runs. Deletion on close is deferred
      // to the event loop, which keeps this lambda and its captured action alive through the call.
      close();
      if (action) action();
    });
    column->addWidget(row);
    rows.push_back(row);
    widest = std::max(widest, row->sizeHint().width());
  }
  // A widest row of 150 makes 158 with padding, raised to 168, and a window 200 wide; a widest row
  // of 400 is held to 288.
  const int cardWidth = std::clamp(widest + 2 * kCardPadding, kMinWidth, kCardMaxWidth);
  setFixedWidth(cardWidth + 2 * kShadowMargin);
  adjustSize();
}

void AppTextContextMenu::popup(QPoint primary, std::optional<QPoint> secondary) {
  const QScreen* screen = QGuiApplication::screenAt(primary);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QSize card = size() - QSize(2 * kShadowMargin, 2 * kShadowMargin);
  // With no screen at all, a made-up area four times the card's size still gives the placement
  // something to work with.
  const QRect bounds = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), card * 4);
  const QPoint at = placeTextMenu(bounds, card, primary, secondary);
  // Moves the window, not the card: its corner lies one shadow margin up and left of the card's.
  move(at - QPoint(kShadowMargin, kShadowMargin));
  show();
}

void AppTextContextMenu::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = dark_ ? QColor(0x17, 0x19, 0x1D) : QColor(Qt::white);
  QColor border = dark_ ? QColor(255, 255, 255) : QColor(0, 0, 0);
  border.setAlphaF(dark_ ? 0.08 : 0.12);
  if (!translucent_) {
    // Without a compositor the shadow's margin would come out black: the
    // whole window is the card, square, as an opaque window is.
    painter.fillRect(rect(), fill);
    // The half-pixel inset centres the 1 px line on whole pixels, so it stays sharp and inside the
    // window.
    painter.setPen(QPen(border, 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    return;
  }
  const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
  // A soft shadow offset 6 px down, built from widening translucent rings.
  const qreal shadowAlpha = dark_ ? 0.45 : 0.18;
  painter.setPen(Qt::NoPen);
  constexpr int kSteps = 8;
  // The rings overlap, so their alpha adds up towards the card: the outermost, grown by 12 px,
  // stands alone at its rim, while all eight lie over each other near the middle. Each carries an
  // eighth of the shadow's alpha.
  for (int i = kSteps; i >= 1; --i) {
    const qreal grow = i * 1.5;
    QColor c(0, 0, 0);
    c.setAlphaF(shadowAlpha / kSteps);
    painter.setBrush(c);
    painter.drawRoundedRect(card.translated(0, 6).adjusted(-grow, -grow, grow, grow), kCardRadius + grow, kCardRadius + grow);
  }
  painter.setBrush(fill);
  painter.setPen(QPen(border, 1));
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
}

AppTextContextMenu* appTextContextMenu(const std::vector<TextMenuItem>& items, QWidget* parent) {
  if (items.empty()) return nullptr;
  return new AppTextContextMenu(items, parent);
}

}  // namespace tavrune
