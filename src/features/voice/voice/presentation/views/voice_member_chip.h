#pragma once

#include "features/voice/voice/presentation/views/voice_chip_look.h"

#include <QPoint>
#include <QWidget>

class QToolButton;

namespace tavrune {

class Timer;

// One member's chip of the member bar (60 wide).
class VoiceMemberChip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 60;
  static constexpr int kLongPressMs = 500;

  // `withMenu`: another member's chip offers the member menu.
  VoiceMemberChip(const VoiceChipLook& look, bool withMenu, QWidget* parent = nullptr);
  const VoiceChipLook& look() const { return look_; }

 Q_SIGNALS:
  void tapped(const QString& name);
  void menuRequested(const QString& name, const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  VoiceChipLook look_;
  QToolButton* menuButton_ = nullptr;
  Timer* longPress_ = nullptr;
  QPoint pressAt_;
  bool longPressed_ = false;
};

}  // namespace tavrune
