#include "shared/game_engine/game_engine_view.h"

#include "core/time/clock.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tavrune {

namespace {

constexpr double kEngineStepMs = 1000.0 * GameObject::kStep;

// The hardware place of the letters the games use, for layouts whose
// letters are not Latin.
int latinLetterAtScanCode(quint32 scanCode) {
#if defined(Q_OS_WIN)
  static const QHash<quint32, int> places = {
      {0x10, Qt::Key_Q}, {0x11, Qt::Key_W}, {0x12, Qt::Key_E}, {0x13, Qt::Key_R}, {0x1E, Qt::Key_A},
      {0x1F, Qt::Key_S}, {0x20, Qt::Key_D}, {0x21, Qt::Key_F}, {0x2D, Qt::Key_X}, {0x2E, Qt::Key_C},
      {0x2F, Qt::Key_V}, {0x32, Qt::Key_M}};
#else
  // X11 and evdev key codes.
  static const QHash<quint32, int> places = {
      {24, Qt::Key_Q}, {25, Qt::Key_W}, {26, Qt::Key_E}, {27, Qt::Key_R}, {38, Qt::Key_A}, {39, Qt::Key_S},
      {40, Qt::Key_D}, {41, Qt::Key_F}, {53, Qt::Key_X}, {54, Qt::Key_C}, {55, Qt::Key_V}, {58, Qt::Key_M}};
#endif
  return places.value(scanCode, 0);
}

}  // namespace

GameEngineView::GameEngineView(GameObject& game, QWidget* parent) : QWidget(parent), game_(game) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

GameEngineView::~GameEngineView() { game_.onRemove(); }

int GameEngineView::gameKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  const QString text = event.text();
  const bool otherScript = !text.isEmpty() && text.at(0).isLetter() && text.at(0).unicode() > 0x7F;
  if (otherScript || (key > 0xFF && key < Qt::Key_Escape)) {
    if (const int latin = latinLetterAtScanCode(event.nativeScanCode())) return latin;
  }
  return key;
}

void GameEngineView::step(int steps) {
  for (int i = 0; i < steps; ++i) game_.update(GameObject::kStep);
}

void GameEngineView::frame() {
  const qint64 now = Clock::instance().nowMs();
  if (lastMs_ >= 0) carryMs_ += static_cast<double>(now - lastMs_);
  lastMs_ = now;
  int steps = static_cast<int>(carryMs_ / kEngineStepMs);
  carryMs_ -= steps * kEngineStepMs;
  if (steps > kMostStepsPerFrame) {
    // Time lost in a stall is not made up: the game slows rather than jumps.
    steps = kMostStepsPerFrame;
  }
  step(steps);
  update();
}

void GameEngineView::releaseKeys() {
  held_.clear();
  Q_EMIT keysReleased();
}

bool GameEngineView::frameTimerRunning() const { return timer_ && timer_->isActive(); }

void GameEngineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), game_.backgroundColor());
  painter.setRenderHint(QPainter::Antialiasing);
  game_.render(painter, QSizeF(size()), std::clamp(carryMs_ / kEngineStepMs, 0.0, 1.0));
}

void GameEngineView::keyPressEvent(QKeyEvent* event) {
  const int key = gameKeyOf(*event);
  held_.insert(key);
  game_.onKeyEvent({event->isAutoRepeat() ? GameKeyEvent::Kind::Repeat : GameKeyEvent::Kind::Down, key}, held_);
  event->accept();
}

void GameEngineView::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats as release-and-press pairs: the key stays held.
  if (event->isAutoRepeat()) {
    event->accept();
    return;
  }
  const int key = gameKeyOf(*event);
  held_.remove(key);
  game_.onKeyEvent({GameKeyEvent::Kind::Up, key}, held_);
  event->accept();
}

void GameEngineView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  releaseKeys();
}

void GameEngineView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!timer_) {
    timer_ = Clock::instance().createTimer(this);
    connect(timer_, &Timer::timeout, this, &GameEngineView::frame);
  }
  lastMs_ = -1;
  carryMs_ = 0;
  timer_->start(kFrameMs);
}

void GameEngineView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (timer_) timer_->stop();
}

}  // namespace tavrune
