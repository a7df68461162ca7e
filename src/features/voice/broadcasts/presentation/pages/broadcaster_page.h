#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QWidget;

namespace tavrune {

class BroadcastSession;
class CaptureSourceLister;
class CdnControl;
class StreamChatPanel;

// The streamer's page while live from the app: the own camera and screen,
// the viewer count, the chat, the CDN panel, the screen, camera and
// microphone controls, and the end button. It never starts a broadcast, and
// leaving it leaves the broadcast running.
class BroadcasterPage : public QWidget {
  Q_OBJECT
 public:
  BroadcasterPage(BroadcastSession& session, bool premium, QWidget* parent = nullptr);

  // What the share picker offers; the platform's screens and windows when
  // unset. Not owned: it must outlive the page.
  void setCaptureSources(CaptureSourceLister* sources) { captureSources_ = sources; }

 Q_SIGNALS:
  void backRequested();
  void pushRequested(const QString& location);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeTiles();
  void sync();
  void arrange();
  void end();
  void toggleScreen();

  BroadcastSession& session_;
  bool premium_;
  QWidget* bar_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* audioNote_ = nullptr;
  QWidget* tiles_ = nullptr;
  QStringList shownTiles_;
  // The tiles' views, or the one "no video" note.
  QList<QWidget*> tileViews_;
  StreamChatPanel* chat_ = nullptr;
  CdnControl* cdn_ = nullptr;
  QWidget* controls_ = nullptr;
  QBoxLayout* main_ = nullptr;
  bool wide_ = false;
  CaptureSourceLister* captureSources_ = nullptr;
};

}  // namespace tavrune
