/*
 * Shows five numbered crates that have to be tapped in rising order. The game widget owns all
 * progress, and the crates keep a reference to it and read that progress whenever they paint. A
 * tap travels from a crate's release event through its callback into tapCrate, which changes the
 * state and then calls refresh to update the heading and repaint the crates. The completion
 * callback runs once the fifth crate has been taken.
 */
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "shared/widgets/material_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kCrateSide = 60;
constexpr int kCrateGap = 12;

class CvCrate final : public QWidget {
 public:
  // The game is held by reference, so it has to outlive the crate; the game's constructor ensures
  // this by passing itself as the parent.
  CvCrate(int number, const CaravanSortGame& game, std::function<void(int)> tap, QWidget* parent)
      : QWidget(parent), number_(number), game_(game), tap_(std::move(tap)) {
    setObjectName(QStringLiteral("cvCrate%1").arg(number));
    // The 3 extra pixels leave room for the shadow, which reaches down to y 62.
    setFixedSize(kCrateSide, kCrateSide + 3);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Acts on release and only with the pointer still inside, so sliding off the crate cancels the
  // tap.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap_(number_);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With next at 3, crates 1 and 2 count as sorted.
    const bool sorted = number_ < game_.next();
    const bool wrong = game_.wrong() == number_;
    const double scale = sorted ? 0.92 : 1.0;
    const QRectF box(0, 0, kCrateSide, kCrateSide);
    // Moving the centre to the origin and back makes the crate shrink around its middle: at 0.92
    // the 60-pixel box loses 2.4 pixels on each side.
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x59000000));
    cvRoundRect(p, box.adjusted(1, 3, -1, 2), 9);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(sorted ? 0xFF2F6B44 : 0xFF7A5A34));
    fill.setColorAt(1, QColor(sorted ? 0xFF1E4A2E : 0xFF543D22));
    p.setBrush(fill);
    const double border = wrong ? 3 : 2;
    // The red border of a wrong tap takes precedence over the sorted and plain ones. The outline
    // is inset by half its width so that the stroke stays inside the box.
    p.setPen(cvStroke(wrong ? QColor::fromRgba(0xFFE23B3B) : sorted ? QColor::fromRgba(0xFF37C871) : QColor::fromRgba(0xFF3C2B18), border));
    cvRoundRect(p, box.adjusted(border / 2, border / 2, -border / 2, -border / 2), 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x40170F06));
    p.drawRect(QRectF(5, 10, kCrateSide - 10, 2));
    p.drawRect(QRectF(5, kCrateSide - 12, kCrateSide - 10, 2));
    if (sorted) {
      materialIcon(QStringLiteral("check"), Qt::white, 26).paint(&p, cvCentred(box.center(), 26, 26).toRect());
      return;
    }
    QFont f = font();
    f.setPixelSize(24);
    f.setWeight(QFont::ExtraBold);
    p.setFont(f);
    p.setPen(QColor::fromRgba(0x99000000));
    p.drawText(box.translated(0, 1), Qt::AlignCenter, QString::number(number_));
    p.setPen(QColor::fromRgba(0xFFF3E5C8));
    p.drawText(box, Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  const CaravanSortGame& game_;
  std::function<void(int)> tap_;
};

}  // namespace

CaravanSortGame::CaravanSortGame(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)) {
  setObjectName(QStringLiteral("cvSort"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(materialIconLabel(QStringLiteral("local_shipping"), 16, QColor::fromRgba(0xFFC9A45C), this));
  header_ = new QLabel(this);
  header_->setObjectName(QStringLiteral("cvSortNext"));
  header_->setTextFormat(Qt::PlainText);
  header_->setStyleSheet(QStringLiteral("color:#BFA97F;font-size:13px;font-weight:600;"));
  head->addWidget(header_);
  head->addStretch(1);
  column->addLayout(head);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(kCrateGap);
  grid->setVerticalSpacing(kCrateGap);
  // Four crates fit a 340-wide line; the fifth starts the next.
  for (int i = 0; i < 5; ++i) {
    auto* crate = new CvCrate(kShown[i], *this, [this](int n) { tapCrate(n); }, this);
    crates_.append(crate);
    // Index 4 gives row 1, column 0. Five crates in one line would need 5 * 60 + 4 * 12 = 348
    // pixels.
    grid->addWidget(crate, i / 4, i % 4, Qt::AlignLeft);
  }
  // The empty fifth column takes the spare width, which keeps the crates together at the left.
  grid->setColumnStretch(4, 1);
  column->addLayout(grid);
  refresh();
}

// Looks the crate up by the object name its constructor set; a number that is not on show gives
// null.
QWidget* CaravanSortGame::crate(int number) const {
  for (QWidget* c : crates_) {
    if (c->objectName() == QStringLiteral("cvCrate%1").arg(number)) return c;
  }
  return nullptr;
}

void CaravanSortGame::tapCrate(int n) {
  if (n < next_) return;
  if (n == next_) {
    CvHaptics::lightTick();
    ++next_;
    refresh();
    // After this every crate number is below next_, so further taps return at the top and the
    // callback cannot run twice.
    if (next_ > 5 && onComplete_) onComplete_();
    return;
  }
  wrong_ = n;
  refresh();
  if (!clear_) {
    clear_ = Clock::instance().createTimer(this);
    clear_->setSingleShot(true);
    connect(clear_, &Timer::timeout, this, [this] {
      wrong_.reset();
      refresh();
    });
  }
  // Restarting gives a second wrong tap the full kWrongMs, instead of what was left from the
  // first.
  clear_->stop();
  clear_->start(kWrongMs);
}

void CaravanSortGame::refresh() {
  header_->setText(L10n::t(QStringLiteral("mg_next_chest")) + QStringLiteral(": ") + QString::number(next_));
  for (QWidget* c : crates_) c->update();
}

}  // namespace tavrune
