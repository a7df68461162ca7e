/*
 * Fills a ring while a button is held down and reports the win once it is full. Pressing starts a
 * timer whose ticks add progress and turn the wheel; releasing only clears a flag, and the next
 * tick sees it and stops the timer. Progress survives a release, so the ring can be filled in
 * several goes. The wheel widget reads progress() and angle() when it paints.
 */
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

// Draws the ring, the turning wheel and the percentage from the game's getters, and holds nothing
// that could fall out of step with them.
class CvCrankWheel final : public QWidget {
 public:
  explicit CvCrankWheel(const CaravanCrankGame& game, QWidget* parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("cvCrankWheel"));
    setFixedSize(156, 156);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // At the fixed size of 156 this is 72, which leaves the 9 wide ring clear of the widget's
    // edge.
    const double r = width() / 2.0 - 6;
    const double progress = game_.progress();
    p.setBrush(Qt::NoBrush);
    p.setPen(cvStroke(QColor::fromRgba(0xFF2E2417), 9));
    p.drawEllipse(c, r, r);
    const QColor arc = progress >= 1 ? QColor::fromRgba(0xFF37C871) : cvMix(QColor::fromRgba(0xFFCF7A2C), QColor::fromRgba(0xFFF2C14E), progress);
    p.setPen(cvStroke(arc, 9, Qt::RoundCap));
    // Starts at the top and spans the share done: progress 0.25 covers a quarter of the ring. At
    // zero it is skipped, since a round cap could still leave a dot.
    if (progress > 0) cvArc(p, c, r, -M_PI / 2, progress * 2 * M_PI);
    p.save();
    p.translate(c);
    // From here to the restore the origin is the hub, so spokes and handle are drawn at fixed
    // places and turn together.
    p.rotate(cvDegrees(game_.angle()));
    p.setBrush(Qt::NoBrush);
    p.setPen(cvStroke(QColor::fromRgba(0xFF6E5230), 11));
    p.drawEllipse(QPointF(0, 0), r - 20, r - 20);
    p.setPen(cvStroke(QColor::fromRgba(0xFF3C2B18), 2));
    p.drawEllipse(QPointF(0, 0), r - 20, r - 20);
    p.setPen(cvStroke(QColor::fromRgba(0xFF8C6E42), 6, Qt::RoundCap));
    // Each line is a full diameter, so four angles give eight spokes.
    for (const double deg : {0.0, 45.0, 90.0, 135.0}) {
      const double a = deg * M_PI / 180;
      const QPointF d((r - 24) * std::cos(a), (r - 24) * std::sin(a));
      p.drawLine(-d, d);
    }
    p.setPen(cvStroke(QColor::fromRgba(0xFF2A1E10), 2));
    p.setBrush(QColor::fromRgba(0xFF4A3822));
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.setPen(cvStroke(QColor::fromRgba(0xFF6E5420), 2));
    p.setBrush(QColor::fromRgba(0xFFC9A45C));
    p.drawEllipse(QPointF(r - 20, 0), 8, 8);
    // Undoes the rotation, or the percentage would turn with the wheel.
    p.restore();
    QFont f = font();
    f.setPixelSize(17);
    f.setWeight(QFont::ExtraBold);
    p.setFont(f);
    p.setPen(QColor::fromRgba(0xFFEFE3CC));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(std::lround(progress * 100)));
  }

 private:
  const CaravanCrankGame& game_;
};

}  // namespace

CaravanCrankGame::CaravanCrankGame(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)) {
  setObjectName(QStringLiteral("cvCrank"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  wheel_ = new CvCrankWheel(*this, this);
  column->addWidget(wheel_, 0, Qt::AlignHCenter);
  hold_ = new QPushButton(this);
  hold_->setObjectName(QStringLiteral("cvCrankHold"));
  hold_->setCursor(Qt::PointingHandCursor);
  hold_->setIcon(materialIcon(QStringLiteral("pan_tool_alt"), QColor::fromRgba(0xFF171009), 19));
  hold_->setIconSize(QSize(19, 19));
  hold_->setText(L10n::t(QStringLiteral("cv_task_crank")));
  hold_->setStyleSheet(QStringLiteral(
      "#cvCrankHold{padding:14px 34px;border-radius:14px;border:1.5px solid #6E5420;color:#171009;"
      "font-weight:800;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #D9B268,stop:1 #9A7434);}"
      "#cvCrankHold:pressed{padding:15px 35px 13px 33px;}"));
  column->addWidget(hold_, 0, Qt::AlignHCenter);
  connect(hold_, &QPushButton::pressed, this, &CaravanCrankGame::press);
  // A release, or the press taken away (slid off the button), lets go.
  connect(hold_, &QPushButton::released, this, &CaravanCrankGame::release);
}

void CaravanCrankGame::press() {
  // holding_ is set before the loop check below, so a quick release and press between two ticks
  // goes on without a break.
  if (holding_) return;
  holding_ = true;
  // One loop at most: a press while the last one still waits continues it.
  if (loop_ && loop_->isActive()) return;
  if (!loop_) {
    loop_ = Clock::instance().createTimer(this);
    connect(loop_, &Timer::timeout, this, &CaravanCrankGame::tick);
  }
  loop_->start(kStepMs);
}

// The timer is left to tick(), which stops it without adding a step.
void CaravanCrankGame::release() { holding_ = false; }

void CaravanCrankGame::tick() {
  if (!holding_ || progress_ >= 1) {
    loop_->stop();
    return;
  }
  // A step of 0.024 reaches 0.984 after 41 ticks; the 42nd would give 1.008 and is cut to 1. At 33
  // ms a tick, that is about 1.4 seconds of holding.
  progress_ = std::clamp(progress_ + kStep, 0.0, 1.0);
  // Radians, left to grow past a full turn, which the rotation in the paint allows.
  angle_ += kTurn;
  wheel_->update();
  if (progress_ >= 1) {
    loop_->stop();
    // Guards the callback so that a win is reported once at most; the timer is stopped before it
    // is called.
    if (!done_) {
      done_ = true;
      if (onComplete_) onComplete_();
    }
  }
}

}  // namespace tavrune
