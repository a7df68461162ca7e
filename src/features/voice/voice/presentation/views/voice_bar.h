#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace tavrune {

class GatewayClient;
class VoiceSession;

// The connected-voice strip of the channel panel: status with the ping and
// where the user is, and microphone, deafen and disconnect. Shown only while
// the session has a channel's room; a tap on the left part returns to it.
class VoiceBar : public QWidget {
  Q_OBJECT
 public:
  using OpenRoom = std::function<bool(const QString& channelId)>;

  VoiceBar(VoiceSession& session, GatewayClient* gateway, OpenRoom openRoom, QWidget* parent = nullptr);

  // The ping's colour for a latency in ms; none while nothing was measured.
  static std::optional<QColor> pingColour(int latencyMs);

 Q_SIGNALS:
  // The room opens as a page of its own: `openRoom` could not reach it (a
  // call's room is in no guild).
  void pushRequested(const QString& location);
  // A meeting's page comes back where it is on the stack, else on top.
  void frontRequested(const QString& location);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  bool returnsToMeeting() const;
  QCoro::Task<> toggleMic();

  QPointer<VoiceSession> session_;
  QPointer<GatewayClient> gateway_;
  OpenRoom openRoom_;
  QWidget* tapArea_;
  QLabel* statusIcon_;
  QLabel* ping_;
  QLabel* status_;
  QLabel* place_;
  QToolButton* mic_;
  QToolButton* deafen_;
  QToolButton* disconnect_;
};

}  // namespace tavrune
