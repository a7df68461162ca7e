#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavrune {

class OverlayVoiceSource;
class Timer;

// Draws the viewers' remote pointers and click rings on the sharer's real
// desktop through "tavrune/pointer_overlay" while a whole screen is shared,
// and tells the room that this sharer can show them.
class DesktopPointerService : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kPushMs = 50;
  static constexpr qint64 kPointerTtlMs = 2000;
  static constexpr qint64 kRingTtlMs = 900;
  static constexpr qint64 kCapabilityEveryMs = 3000;
  // Positions are thousandths of the shared picture.
  static constexpr double kCoordinateMax = 1000.0;
  // A room is small; these only bound what a flood of messages can draw.
  static constexpr int kMaxPointers = 32;
  static constexpr int kMaxRings = 64;

  using QObject::QObject;
  static DesktopPointerService& instance();

  void setVoiceSource(OverlayVoiceSource* voice);
  // Once per process: listens to the voice session and decides at once.
  void start();
  // After the pointer switch changed: decides again (only once started).
  void applySetting();

  bool started() const { return started_; }
  bool active() const { return active_; }

  void push();  // one push, as the timer runs it (public for tests)

 private:
  struct Pointer {
    QString id;
    QString name;
    double x = 0;
    double y = 0;
    qint64 atMs = 0;
  };
  struct Ring {
    double x = 0;
    double y = 0;
    qint64 atMs = 0;
  };

  void onVoiceChanged();
  void activate();
  void deactivate();
  void resolveBounds();
  void onData(const QVariantMap& message);

  QPointer<OverlayVoiceSource> voice_;
  bool started_ = false;
  bool active_ = false;
  QMetaObject::Connection data_;
  Timer* timer_ = nullptr;
  qint64 lastCapMs_ = 0;
  QList<Pointer> pointers_;  // in order of first arrival
  QList<Ring> rings_;
};

}  // namespace tavrune
