#pragma once

#include "features/store/wheel/domain/entities/wheel_reads.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tavrune {

class ClockAnimation;
class ProviderContainer;
class DailyCountdown;
class WheelArea;
class WheelController;
struct WheelSpinResult;

// The "/wheel" route: the wheel the service shows, the spin button (or the
// wait until the next spin) and the card of the last result. The wheel
// stops on the slice the service chose; a win throws confetti. Closing the
// page mid-spin ends the spin without a reveal.
class WheelPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kSpinMs = 4600;
  static constexpr qint64 kConfettiMs = 1800;
  static constexpr qint64 kRevealFadeMs = 300;

  WheelPage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);
  ~WheelPage() override;

  // The spin button's action; nothing while a spin runs.
  void spin();
  bool spinning() const { return spinning_; }
  const std::optional<SpinOutcome>& lastOutcome() const { return lastOutcome_; }
  // The wheel's rotation after the last spin (it only grows).
  qreal currentAngle() const { return currentAngle_; }

 private:
  enum class Body { None, Loading, Failed, Empty, Wheel };
  void rebuild();
  void setBody(Body kind, const std::function<QWidget*()>& build);
  QWidget* wheelBody();
  void refreshControl();
  QPushButton* spinButton(bool busy, bool enabled);
  void setReveal(const std::optional<SpinOutcome>& outcome);
  void afterSpin(const WheelSpinResult& result);
  void animateTo(const SpinOutcome& outcome);
  void spinEnded(bool completed);

  std::shared_ptr<WheelController> controller_;
  std::function<void()> onBack_;
  QVBoxLayout* column_ = nullptr;
  Body bodyKind_ = Body::None;
  QWidget* body_ = nullptr;
  WheelArea* area_ = nullptr;
  QWidget* revealSlot_ = nullptr;
  QWidget* reveal_ = nullptr;
  QWidget* leaving_ = nullptr;
  QVBoxLayout* controlBox_ = nullptr;
  QWidget* control_ = nullptr;
  DailyCountdown* countdown_ = nullptr;
  int controlKind_ = -1;

  ClockAnimation* spinAnim_ = nullptr;
  ClockAnimation* confettiAnim_ = nullptr;
  ClockAnimation* fadeAnim_ = nullptr;
  qreal currentAngle_ = 0;
  qreal fromAngle_ = 0;
  bool spinning_ = false;
  std::optional<SpinOutcome> lastOutcome_;
  std::optional<SpinOutcome> landing_;
  qint64 confettiSeed_ = 0;
};

}  // namespace tavrune
