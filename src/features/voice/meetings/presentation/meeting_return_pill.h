#pragma once

#include "shared/status/window_layer.h"

#include <QPointer>

namespace tavrune {

class VoiceSession;

// The capsule at the bottom of the window over every page while the user is
// in a meeting whose page is closed; a tap brings the page back.
class MeetingReturnPill : public WindowLayer {
  Q_OBJECT
 public:
  MeetingReturnPill(VoiceSession& session, QWidget* parent);

  bool shown() const;

 Q_SIGNALS:
  // The meeting's page, by its code.
  void openRequested(const QString& code);

 protected:
  QRect layerRect(const QRect& area) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<VoiceSession> session_;
  bool placing_ = false;
};

}  // namespace tavrune
