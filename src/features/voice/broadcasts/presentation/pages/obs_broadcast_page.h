#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrune {

class BroadcastSession;
class CdnControl;

// The streamer's page while an encoder feeds the broadcast: the ingest
// address and the masked key to copy, the switch between RTMP and WHIP, the
// setup steps, the CDN panel and a way to watch oneself. Leaving it leaves
// the broadcast running.
class ObsBroadcastPage : public QWidget {
  Q_OBJECT
 public:
  ObsBroadcastPage(BroadcastSession& session, bool premium, QWidget* parent = nullptr);

 Q_SIGNALS:
  void backRequested();
  void pushRequested(const QString& location);

 private:
  void sync();
  void setInputType(const QString& type);
  void end();
  QWidget* credField(const QString& label, const QString& value, bool secret);

  BroadcastSession& session_;
  QWidget* bar_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  CdnControl* cdn_ = nullptr;
  bool revealed_ = false;
  bool switching_ = false;
};

}  // namespace tavrune
