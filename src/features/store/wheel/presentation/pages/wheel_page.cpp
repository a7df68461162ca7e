/*
 * Shows the store wheel and runs its spins, rebuilding from the controller's state at each change.
 * rebuild() picks one body (loading, failed, empty or wheel), and setBody() destroys the old one
 * along with the widgets that area_, control_ and the other pointers name. A spin goes from spin()
 * through the controller to afterSpin(), then animateTo() and spinEnded(); spinning_ stays true
 * over that whole path and keeps the control busy. The angle and the last outcome live in the page
 * rather than the body, so a new wheel body can take them up again.
 */
#include "features/store/wheel/presentation/pages/wheel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/time/clock.h"
#include "features/store/wheel/domain/entities/wheel_spin_angle.h"
#include "features/store/wheel/presentation/controllers/wheel_controller.h"
#include "features/store/wheel/presentation/views/clock_animation.h"
#include "features/store/cosmetics/presentation/views/daily_countdown.h"
#include "features/store/wheel/presentation/views/wheel_area.h"
#include "features/store/wheel/presentation/views/wheel_reveal_card.h"
#include "features/store/wheel/wheel_providers.h"
#include "shared/theme/theme.h"
#include "shared/views/load_failed_view.h"
#include "shared/views/loading_view.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

// Kept in controlKind_ as an int, where -1 means no control exists yet and so matches none of
// these.
enum WheelControlKind { kControlBusy, kControlSpin, kControlCountdown, kControlIdle };

// The spin's ease-out: fast at first, settling slowly onto the slice.
qreal wheelSpinEase(qreal t) {
  // Built once and shared by all frames; a spline curve has to end at (1, 1), which the single
  // segment does.
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.165, 0.84), QPointF(0.44, 1.0), QPointF(1, 1));
    return c;
  }();
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

void setFade(QWidget* w, qreal opacity) {
  // The fade's tick passes both cards without checking, and either may be absent.
  if (!w) return;
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(w);
    // The widget owns the effect, so later ticks find it here and only change its opacity.
    w->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

}  // namespace

WheelPage::WheelPage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), controller_(container.read(wheelControllerProvider)), onBack_(std::move(onBack)) {
  setObjectName(QStringLiteral("wheel_page"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->addWidget(pushedPageBar(L10n::t(QStringLiteral("wheel_title")), this, [this] {
    if (onBack_) onBack_();
  }));
  // Connected before the first rebuild(), which draws the state as it stands instead of waiting
  // for a change.
  connect(controller_.get(), &NotifierBase::changed, this, &WheelPage::rebuild);
  rebuild();
}

// The animations are children: going with the page they end nothing, so a
// spin still turning is dropped without its reveal.
WheelPage::~WheelPage() = default;

// Replaces the whole body. Each pointer into the old one is cleared before build() runs, because
// wheelBody() fills several of them again, and an animation tick that finds null skips its
// drawing. Resetting controlKind_ makes the next refreshControl() build a control.
void WheelPage::setBody(Body kind, const std::function<QWidget*()>& build) {
  delete body_;
  body_ = nullptr;
  area_ = nullptr;
  revealSlot_ = reveal_ = leaving_ = nullptr;
  controlBox_ = nullptr;
  control_ = nullptr;
  countdown_ = nullptr;
  controlKind_ = -1;
  bodyKind_ = kind;
  body_ = build();
  column_->addWidget(body_, 1);
  body_->show();
}

// Loading and empty bodies already on screen are left alone, and so is the wheel, which only gets
// new slices and a refreshed control; a failure builds its view anew each time. Loading is tested
// first, so it wins over an error held in the same state.
void WheelPage::rebuild() {
  const WheelController::State& state = controller_->state();
  if (state.isLoading()) {
    if (bodyKind_ == Body::Loading) return;
    setBody(Body::Loading, [this] {
      auto* box = loadingView(this);
      return box;
    });
    return;
  }
  if (state.hasError()) {
    // The retry callback checks the page through a guarded pointer, so it does nothing once the
    // page is gone.
    QPointer<WheelPage> self(this);
    setBody(Body::Failed, [this, self] {
      return loadFailedView([self] {
        if (self) self->controller_->reload();
      }, this);
    });
    return;
  }
  const WheelViewState& v = state.value();
  // An empty slice list that arrives mid-spin does not take the wheel away: the slices on screen
  // stay, and the rebuild() in spinEnded() shows the empty text.
  if (v.segments.isEmpty() && !spinning_) {
    if (bodyKind_ == Body::Empty) return;
    setBody(Body::Empty, [this] {
      auto* empty = new QLabel(this);
      empty->setObjectName(QStringLiteral("wheel_empty"));
      empty->setTextFormat(Qt::PlainText);
      empty->setText(L10n::t(QStringLiteral("wheel_empty")));
      empty->setAlignment(Qt::AlignCenter);
      empty->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
      return empty;
    });
    return;
  }
  if (bodyKind_ != Body::Wheel) setBody(Body::Wheel, [this] { return wheelBody(); });
  if (!v.segments.isEmpty()) area_->setSegments(v.segments);
  refreshControl();
}

// Sets area_, revealSlot_ and controlBox_ but leaves the control slot empty; refreshControl() must
// follow, as it does in rebuild().
QWidget* WheelPage::wheelBody() {
  auto* body = new QWidget(this);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(16, 12, 16, 20);
  col->setSpacing(12);
  area_ = new WheelArea(body);
  // During a spin currentAngle_ is already the final angle, so a wheel built then starts there
  // until the next tick turns it back into step.
  area_->setAngle(currentAngle_);
  col->addWidget(area_, 1);
  auto* panel = new QWidget(body);
  panel->setObjectName(QStringLiteral("wheel_panel"));
  panel->setMaximumWidth(WheelArea::kMaxSide);
  auto* panelCol = new QVBoxLayout(panel);
  panelCol->setContentsMargins(0, 0, 0, 0);
  panelCol->setSpacing(10);
  revealSlot_ = new QWidget(panel);
  revealSlot_->setObjectName(QStringLiteral("wheel_reveal_slot"));
  // A grid lets the entering and the leaving card share cell (0, 0) and overlap while they fade.
  auto* stack = new QGridLayout(revealSlot_);
  stack->setContentsMargins(0, 0, 0, 0);
  panelCol->addWidget(revealSlot_);
  // The button and the countdown take the same height, so the wheel keeps
  // its size when one replaces the other.
  auto* controlSlot = new QWidget(panel);
  controlSlot->setFixedHeight(48);
  controlBox_ = new QVBoxLayout(controlSlot);
  controlBox_->setContentsMargins(0, 0, 0, 0);
  panelCol->addWidget(controlSlot);
  // As wide as the wheel can be, and no wider.
  panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* centred = new QHBoxLayout;
  centred->addStretch(0);
  centred->addWidget(panel, 1);
  centred->addStretch(0);
  col->addLayout(centred);
  if (lastOutcome_) setReveal(lastOutcome_);
  return body;
}

// Only a button that is enabled and not busy is bold and connected to spin(); the others are there
// to be seen.
QPushButton* WheelPage::spinButton(bool busy, bool enabled) {
  auto* button = new QPushButton(L10n::t(QStringLiteral("wheel_spin")), controlBox_->parentWidget());
  button->setObjectName(QStringLiteral("wheel_spin"));
  button->setMinimumHeight(44);
  // Wide by its padding, not a fixed width: a wider button parts the icon
  // from its text when the layout runs right to left.
  button->setStyleSheet(QStringLiteral("QPushButton{padding-left:40px;padding-right:40px;}"));
  button->setCursor(Qt::PointingHandCursor);
  button->setEnabled(enabled);
  if (busy) {
    auto* ring = new Spinner(16, button);
    ring->setObjectName(QStringLiteral("wheel_spin_busy"));
    // The ring sits 14 px from the leading edge and, in a height of 44, (44 - 16) / 2 = 14 px from
    // the top. Right to left, width - 30 leaves the same 14 px beyond the 16 px ring. The size
    // hint stands for the width, as the button is not laid out yet.
    ring->move(QApplication::isRightToLeft() ? button->sizeHint().width() - 30 : 14, (44 - 16) / 2);
  } else {
    button->setIcon(materialIcon(QStringLiteral("attractions"), currentTheme().onBrand, 20));
  }
  if (!busy && enabled) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    connect(button, &QPushButton::clicked, this, &WheelPage::spin);
  }
  return button;
}

// A running spin comes before permission to spin, and that before a known next time; with none of
// them the button is shown disabled. The null check has to come first: other bodies have no
// control box, and their state may hold no value to read.
void WheelPage::refreshControl() {
  if (!controlBox_) return;
  const WheelViewState& v = controller_->state().value();
  int kind = kControlIdle;
  if (spinning_) {
    kind = kControlBusy;
  } else if (v.canSpin) {
    kind = kControlSpin;
  } else if (v.nextSpinAt) {
    kind = kControlCountdown;
  }
  // The same kind keeps its widget, and with it the focus; a countdown only gets its new target.
  if (kind == controlKind_) {
    if (countdown_ && v.nextSpinAt) countdown_->setTarget(*v.nextSpinAt);
    return;
  }
  // Read before the delete, as the focus goes with the old widget; the new control takes it over
  // if it accepts focus.
  const bool hadFocus = control_ && control_->hasFocus();
  delete control_;
  countdown_ = nullptr;
  controlKind_ = kind;
  if (kind == kControlCountdown) {
    // Guarded, so the countdown's callback does not keep the controller alive.
    QPointer<WheelController> controller(controller_.get());
    countdown_ = new DailyCountdown(*v.nextSpinAt, [controller] {
      if (controller) controller->resync();
    }, false, controlBox_->parentWidget());
    countdown_->setLabelKey(QStringLiteral("wheel_cooldown"));
    control_ = countdown_;
  } else {
    control_ = spinButton(kind == kControlBusy, kind == kControlSpin);
  }
  controlBox_->addWidget(control_, 0, Qt::AlignHCenter);
  control_->show();
  if (hadFocus && control_->focusPolicy() != Qt::NoFocus) control_->setFocus();
}

// Cross-fades from the current card to the one for `outcome`, or to nothing when it is empty.
// Restarting the fade sends no ended signal for the run it drops, so a card still leaving is
// deleted here, and no more than two cards exist at once.
void WheelPage::setReveal(const std::optional<SpinOutcome>& outcome) {
  if (!revealSlot_) return;
  auto* stack = static_cast<QGridLayout*>(revealSlot_->layout());
  delete leaving_;
  leaving_ = reveal_;
  reveal_ = outcome ? new WheelRevealCard(*outcome, revealSlot_) : nullptr;
  if (reveal_) stack->addWidget(reveal_, 0, 0);
  if (!fadeAnim_) {
    fadeAnim_ = new ClockAnimation(kRevealFadeMs, this);
    // The handlers read the members at each tick, so one animation serves whichever cards are
    // current. At 75 of the 300 ms the new card is at 0.25 and the old one at 0.75.
    connect(fadeAnim_, &ClockAnimation::ticked, this, [this](qreal t) {
      setFade(reveal_, t);
      setFade(leaving_, 1 - t);
    });
    connect(fadeAnim_, &ClockAnimation::ended, this, [this](bool) {
      delete leaving_;
      leaving_ = nullptr;
      // Painted plainly again once the fade is over.
      if (reveal_) reveal_->setGraphicsEffect(nullptr);
    });
  }
  // Set before show(), or the new card could appear at full strength first.
  if (reveal_) setFade(reveal_, 0);
  if (leaving_) setFade(leaving_, 1);
  if (reveal_) reveal_->show();
  fadeAnim_->start();
}

void WheelPage::spin() {
  if (spinning_) return;
  spinning_ = true;
  // Forgotten at once, so that a body built during the spin does not bring the old card back.
  lastOutcome_.reset();
  setReveal(std::nullopt);
  refreshControl();
  QPointer<WheelPage> self(this);
  // The lambda captures nothing: its parameters are copied into the coroutine and outlive the
  // call, which captures would not. The shared pointer keeps the controller alive while the reply
  // is awaited, even if the page closes.
  [](QPointer<WheelPage> self, std::shared_ptr<WheelController> controller) -> QCoro::Task<> {
    QCoro::Task<WheelSpinResult> request = controller->spin();
    const WheelSpinResult result = co_await request;
    if (!self) co_return;
    self->afterSpin(result);
  }(self, controller_);
}

void WheelPage::afterSpin(const WheelSpinResult& result) {
  if (result.status == 200 && result.outcome && !result.outcome->segments.isEmpty() && area_) {
    animateTo(*result.outcome);
    return;
  }
  // Cleared before rebuild(), which would otherwise keep the busy button. A 429 gets no message;
  // the rebuilt control is the whole answer.
  spinning_ = false;
  rebuild();
  if (result.status == 200) {
    // A spin the reply does not let us show: the wheel as the service has it.
    showSnack(this, L10n::t(QStringLiteral("error_short")));
  } else if (result.status != 429) {
    showApiError(this, result.status);
  }
}

// Needs a non-empty slice list, which afterSpin() has checked. currentAngle_ takes the final angle
// at once, and the ticks move the wheel from fromAngle_ towards it: from 2 to 32, an eased
// progress of 0.5 shows 17.
void WheelPage::animateTo(const SpinOutcome& outcome) {
  const int n = int(outcome.segments.size());
  const qreal end = wheelSpinEnd(currentAngle_, outcome.index, n, QRandomGenerator::global()->generateDouble());
  fromAngle_ = currentAngle_;
  currentAngle_ = end;
  landing_ = outcome;
  if (!spinAnim_) {
    spinAnim_ = new ClockAnimation(kSpinMs, this);
    connect(spinAnim_, &ClockAnimation::ticked, this, [this](qreal t) {
      if (area_) area_->setAngle(fromAngle_ + (currentAngle_ - fromAngle_) * wheelSpinEase(t));
    });
    connect(spinAnim_, &ClockAnimation::ended, this, &WheelPage::spinEnded);
  }
  spinAnim_->start();
}

// The flag and the outcome are set before rebuild(), which reads both.
void WheelPage::spinEnded(bool completed) {
  if (!completed || !landing_) return;
  spinning_ = false;
  lastOutcome_ = std::move(landing_);
  // A moved-from optional still holds a value, so it is emptied by hand.
  landing_.reset();
  confettiSeed_ = Clock::instance().nowMs();
  if (area_) area_->setAngle(currentAngle_);
  rebuild();
  setReveal(lastOutcome_);
  // rebuild() may just have replaced the wheel with the empty text, so area_ is checked again.
  if (!lastOutcome_->prize.isWin() || !area_) return;
  if (!confettiAnim_) {
    confettiAnim_ = new ClockAnimation(kConfettiMs, this);
    connect(confettiAnim_, &ClockAnimation::ticked, this, [this](qreal t) {
      if (area_) area_->setConfetti(t, confettiSeed_);
    });
  }
  confettiAnim_->start();
}

}  // namespace tavrune
