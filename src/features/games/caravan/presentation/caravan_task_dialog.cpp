/*
 * Shows one mini-game on a card over a dimmed window and reports once whether it was won. Opening
 * and closing both run through animateTo(), whose timer calls step() until the fade ends; the last
 * closing step hands the keys back, calls `done_` and deletes the dialog. The card has two modes,
 * chosen by live(): at rest and at full size the real widget takes the pointer itself, otherwise
 * it is parked outside the visible area while paintEvent() draws a scaled picture of it and the
 * mouse handlers pass events on to its controls. place() switches between the two and has to run
 * after each change of size or openness.
 */
#include "features/games/caravan/presentation/caravan_task_dialog.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "shared/responsive/responsive_context.h"
#include "shared/widgets/material_icon.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

constexpr int kCvTaskCardWidth = 384;
constexpr int kCvTaskGameWidth = 340;

// How small the card starts when it opens, grown to its size as it fades in.
constexpr double kCvTaskOpenScale = 0.9;

// Fast at first, slow at the end: half the time gives 0.75 of the way.
double cvTaskEase(double t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

CaravanTaskLook caravanTaskLook(const QString& kind) {
  if (kind == QLatin1String("wires")) return {QStringLiteral("cv_task_wires"), QStringLiteral("cable")};
  if (kind == QLatin1String("crank")) return {QStringLiteral("cv_task_crank"), QStringLiteral("rotate_right")};
  if (kind == QLatin1String("sort")) return {QStringLiteral("cv_task_sort"), QStringLiteral("inventory_2")};
  if (kind == QLatin1String("aim")) return {QStringLiteral("cv_task_aim"), QStringLiteral("gps_fixed")};
  return {QStringLiteral("cv_tasks"), QStringLiteral("build")};
}

CaravanTaskDialog* CaravanTaskDialog::open(QWidget* page, const QString& kind, std::function<void(bool)> done) {
  auto* dialog = new CaravanTaskDialog(page, kind, std::move(done));
  // Read before setFocus() below, which would make the dialog itself the focus widget.
  dialog->opener_ = QApplication::focusWidget();
  dialog->show();
  dialog->raise();
  // Modal for the keys as well: the walk and action keys stay away from the
  // world while the task is up.
  dialog->setFocus(Qt::OtherFocusReason);
  dialog->animateTo(1);
  return dialog;
}

// The parent is the window, so the barrier can cover all of it. The page is therefore not the
// owner, and its end has to be watched separately.
CaravanTaskDialog::CaravanTaskDialog(QWidget* page, const QString& kind, std::function<void(bool)> done)
    : QWidget(page->window()), page_(page), done_(std::move(done)) {
  setObjectName(QStringLiteral("cvTaskDialog"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_StyledBackground, false);
  setLayoutDirection(page->layoutDirection());
  // A modal route over the whole window, as far as its page lives.
  window()->installEventFilter(this);
  page->installEventFilter(this);
  connect(page, &QObject::destroyed, this, [this] {
    // Deletion is deferred, so a fade step may still run before it; with the callback cleared,
    // that step has nobody to call.
    done_ = nullptr;
    deleteLater();
  });
  const CaravanTaskLook look = caravanTaskLook(kind);
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("cvTaskCard"));
  card_->setFixedWidth(kCvTaskCardWidth);
  card_->setAttribute(Qt::WA_StyledBackground, true);
  card_->setStyleSheet(QStringLiteral(
      "#cvTaskCard{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #2A2014,stop:1 #191209);"
      "border:1.5px solid rgba(201,164,92,0.2);border-radius:20px;}"));
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  QLabel* icon = materialIconLabel(look.icon, 21, QColor(0xFFC9A45C), card_);
  icon->setObjectName(QStringLiteral("cvTaskBadge"));
  icon->setFixedSize(38, 38);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral(
      "#cvTaskBadge{background:qradialgradient(cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,stop:0 #54402A,stop:1 #362A1A);"
      "border:1px solid rgba(201,164,92,0.2);border-radius:11px;}"));
  header->addWidget(icon);
  auto* title = new QLabel(L10n::t(look.titleKey), card_);
  title->setObjectName(QStringLiteral("cvTaskTitle"));
  title->setStyleSheet(QStringLiteral("color:#EFE3CC;font-size:18px;font-weight:800;"));
  header->addWidget(title, 1);
  column->addLayout(header);
  column->addSpacing(14);
  auto* divider = new QWidget(card_);
  divider->setFixedHeight(2);
  divider->setStyleSheet(QStringLiteral("background:rgba(201,164,92,0.2);"));
  column->addWidget(divider);
  column->addSpacing(16);
  // The game holds this callback, so it checks through a guarded pointer that the dialog still
  // exists.
  const QPointer<CaravanTaskDialog> self(this);
  QWidget* game = caravanMiniGame(kind, [self] {
    if (self) self->complete();
  }, card_);
  game->setFixedWidth(kCvTaskGameWidth);
  column->addWidget(game, 0, Qt::AlignHCenter);

  // The badge is in no layout: place() lays it over the card with a margin of 12.
  badge_ = new QWidget(card_);
  badge_->setObjectName(QStringLiteral("cvTaskDone"));
  badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge_->setAttribute(Qt::WA_StyledBackground, true);
  badge_->setStyleSheet(QStringLiteral("#cvTaskDone{background:rgba(18,36,15,0.8);border-radius:14px;}"));
  auto* badgeColumn = new QVBoxLayout(badge_);
  badgeColumn->setAlignment(Qt::AlignCenter);
  QLabel* check = materialIconLabel(QStringLiteral("check"), 40, Qt::white, badge_);
  check->setFixedSize(62, 62);
  check->setAlignment(Qt::AlignCenter);
  check->setStyleSheet(QStringLiteral("background:#37C871;border-radius:31px;"));
  badgeColumn->addWidget(check, 0, Qt::AlignHCenter);
  auto* doneText = new QLabel(L10n::t(QStringLiteral("mg_completed")), badge_);
  doneText->setStyleSheet(QStringLiteral("color:#B8E8C4;font-size:16px;font-weight:800;background:transparent;"));
  badgeColumn->addWidget(doneText, 0, Qt::AlignHCenter);
  badge_->hide();
  // Needs `card_` and `badge_` to exist. Openness is still 0, so the card starts parked out of
  // sight.
  place();
}

// Only watches: the base class result is returned, so the window and page still get their events.
// Once closing has begun, a page that shows again does not bring back a dialog that is waiting for
// its deletion.
bool CaravanTaskDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  // The page goes out of sight (another view of the window): so does its
  // dialog, and it comes back with it.
  if (watched == page_ && !closing_) {
    if (event->type() == QEvent::Hide) hide();
    if (event->type() == QEvent::Show) show();
  }
  return QWidget::eventFilter(watched, event);
}

void CaravanTaskDialog::place() {
  QWidget* over = parentWidget();
  setGeometry(over->rect());
  card_->adjustSize();
  const QSize want = card_->sizeHint().expandedTo(QSize(kCvTaskCardWidth, 0));
  // Both sides are kept at 0 or more for a window smaller than its two margins. A window 300 wide
  // leaves 276, so a card of 384 gets a scale of about 0.72 unless the height asks for less.
  const QSize room(std::max(0, width() - 2 * kEdge), std::max(0, height() - 2 * kEdge));
  // Never grown, shrunk as a whole when the window is too small for it.
  scale_ = std::min({1.0, want.width() > 0 ? double(room.width()) / want.width() : 1.0,
                     want.height() > 0 ? double(room.height()) / want.height() : 1.0});
  card_->resize(want);
  badge_->setGeometry(card_->rect().adjusted(12, 12, -12, -12));
  // While it moves or is scaled down the card lies out of sight, still shown
  // (its game keeps its clock), and the barrier draws a picture of it.
  card_->move(live() ? QPoint((width() - card_->width()) / 2, (height() - card_->height()) / 2)
                     : QPoint(width() + kEdge, 0));
  // A scaled-down card is only a picture, so the timer keeps running after the fade to show the
  // game moving. While closing, animateTo() has already started it.
  if (scale_ < 1 && !closing_) {
    ensureFrames();
    frames_->start(kFrameMs);
  }
  update();
}

bool CaravanTaskDialog::live() const { return openness_ >= 1 && !closing_ && scale_ >= 1; }

void CaravanTaskDialog::ensureFrames() {
  if (frames_) return;
  frames_ = Clock::instance().createTimer(this);
  connect(frames_, &Timer::timeout, this, &CaravanTaskDialog::step);
}

// Both factors multiply around the centre: at openness 0.5 the card has grown to 0.95, so a card
// 384 wide with scale 1 is shown 364.8 wide.
QRectF CaravanTaskDialog::shownCard() const {
  const double grow = kCvTaskOpenScale + (1 - kCvTaskOpenScale) * openness_;
  const QSizeF size = QSizeF(card_->size()) * (scale_ * grow);
  const QPointF centre = QRectF(rect()).center();
  return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void CaravanTaskDialog::animateTo(double target) {
  // Starts from the present openness, so closing in the middle of the opening fade does not jump.
  animFrom_ = openness_;
  animTo_ = target;
  animStartMs_ = Clock::instance().nowMs();
  moving_ = true;
  ensureFrames();
  frames_->start(kFrameMs);
  // The first step runs at once. With an animation time of 0 it is also the last, so close() can
  // reach `done_` before it returns.
  step();
}

void CaravanTaskDialog::step() {
  if (moving_) {
    const int ms = animDuration(kFadeMs);
    const double t = ms == 0 ? 1.0 : std::clamp(double(Clock::instance().nowMs() - animStartMs_) / ms, 0.0, 1.0);
    openness_ = animFrom_ + (animTo_ - animFrom_) * cvTaskEase(t);
    if (t >= 1) {
      // Set to the target itself, as live() compares openness with 1.
      openness_ = animTo_;
      moving_ = false;
      if (closing_) {
        if (frames_) frames_->stop();
        // Asked before hide(), which takes the focus away from the dialog. If the keys have
        // already moved elsewhere, they are left there.
        const bool hadKeys = hasFocus() || isAncestorOf(QApplication::focusWidget());
        if (hadKeys && opener_ && opener_->isVisible() && opener_->isEnabled()) opener_->setFocus(Qt::OtherFocusReason);
        hide();
        // The result and the callback are taken into locals first, and no member is touched after
        // the call, so the callback may do things that end the dialog.
        const bool won = wonClose_;
        auto done = std::move(done_);
        done_ = nullptr;
        deleteLater();
        if (done) done(won);
        return;
      }
    }
  }
  // Still scaled down: the picture follows the game on every frame.
  if (!moving_ && scale_ >= 1 && frames_) frames_->stop();
  // Moves the real card into the middle on the step that completes the opening, and out again on
  // the first step of closing.
  place();
}

void CaravanTaskDialog::complete() {
  // A game finished during the closing fade no longer counts, nor does a second completion.
  if (won_ || closing_) return;
  won_ = true;
  CvHaptics::mediumImpact();
  badge_->show();
  badge_->raise();
  update();
  const QPointer<CaravanTaskDialog> self(this);
  // If the dialog was dismissed during the wait, `closing_` is set and this close(true) does
  // nothing, so the result stays not won.
  Clock::instance().singleShot(kCloseAfterWinMs, this, [self] {
    if (self) self->close(true);
  });
}

void CaravanTaskDialog::dismiss() { close(false); }

void CaravanTaskDialog::close(bool won) {
  // The first close decides the result; later ones are ignored.
  if (closing_) return;
  closing_ = true;
  wonClose_ = won;
  // Ends a drag in progress: further moves and the release are no longer passed on.
  pressed_ = nullptr;
  animateTo(0);
}

QWidget* CaravanTaskDialog::cardWidgetAt(const QPointF& at, QPointF* local) const {
  const QRectF shown = shownCard();
  // Undoes the scale of the picture: with the card shown at half size, a point 100 pixels from its
  // left edge is 200 in the card.
  const QPointF inCard = (at - shown.topLeft()) / (shown.width() / card_->width());
  // The lookup uses whole pixels; the rounded-off part is added back below, so `local` keeps its
  // fraction. Where no child lies, the card itself is the target.
  QWidget* target = card_->childAt(inCard.toPoint());
  if (!target) target = card_;
  *local = QPointF(target->mapFrom(card_, inCard.toPoint())) + (inCard - inCard.toPoint());
  return target;
}

// Acts like a mouse grab: the press picks the control, and moves and the release go to that same
// control even when the pointer has left it, with places that may then lie outside it.
void CaravanTaskDialog::forward(QMouseEvent* event) {
  QPointF local;
  QWidget* target = event->type() == QEvent::MouseButtonPress ? cardWidgetAt(event->position(), &local) : nullptr;
  if (event->type() == QEvent::MouseButtonPress) {
    pressed_ = target;
  } else {
    if (!pressed_) return;
    target = pressed_;
    const QRectF shown = shownCard();
    const QPointF inCard = (event->position() - shown.topLeft()) / (shown.width() / card_->width());
    local = inCard - QPointF(target->mapTo(card_, QPoint(0, 0)));
  }
  if (!target) return;
  // The global place is worked out from the control where it is parked, so it agrees with `local`
  // but not with the pointer on the screen.
  QMouseEvent copy(event->type(), local, target->mapToGlobal(local), event->button(), event->buttons(),
                   event->modifiers());
  QCoreApplication::sendEvent(target, &copy);
  // With several buttons down, the control is kept until the last one is released.
  if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton) pressed_ = nullptr;
  update();
}

void CaravanTaskDialog::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A press that the live card leaves unhandled also arrives here, but it lies inside shownCard()
  // and so does not dismiss.
  if (!shownCard().contains(event->position())) {
    dismiss();
    return;
  }
  // During a fade, presses on the card are swallowed; they are passed on only to a scaled-down
  // card at rest.
  if (!closing_ && !moving_ && scale_ < 1) forward(event);
}

void CaravanTaskDialog::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_) forward(event);
}

void CaravanTaskDialog::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_) forward(event);
}

void CaravanTaskDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    dismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool CaravanTaskDialog::focusNextPrevChild(bool next) {
  // Tab goes round the card's controls, never to the page behind the barrier.
  QList<QWidget*> chain;
  // The focus chain runs through the whole window, so it is filtered down to the usable controls
  // inside the dialog.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain << w;
  }
  // Returning true without a move swallows Tab, so the focus stays where it is.
  if (chain.isEmpty()) return true;
  const int at = static_cast<int>(chain.indexOf(QApplication::focusWidget()));
  const int count = static_cast<int>(chain.size());
  // Wraps at both ends: of three controls, next from 2 gives 0 and back from 0 gives 2. When none
  // of them has the focus, next starts at the first and back at the last.
  const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void CaravanTaskDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor barrier = QColor::fromRgba(0xCC0B0805);
  // The barrier fades with the openness: its full alpha of 0.8 is 0.4 halfway.
  barrier.setAlphaF(barrier.alphaF() * openness_);
  p.fillRect(rect(), barrier);
  // The live card is a child widget and paints itself above the barrier, so no picture is needed.
  if (live()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(openness_);
  // The card is rendered anew on each paint, so the picture shows the present state of the game.
  p.drawPixmap(shownCard(), card_->grab(), QRectF(QPointF(0, 0), QSizeF(card_->size())));
}

}  // namespace tavrune
