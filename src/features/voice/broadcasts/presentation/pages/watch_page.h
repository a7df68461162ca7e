#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QStackedLayout;

namespace tavrune {

class BroadcastSession;
class ModerationController;
class StreamChatPanel;

// The viewer's page of one broadcast: the stream from its media room or
// from its CDN, a bar with the live badge and the controls (room or CDN,
// quality, report, leave), and the chat. It asks the session to watch when
// opened, and closing it cancels a watch still on its way. It holds the
// moderation controller it reports through for as long as a report runs.
class WatchPage : public QWidget {
  Q_OBJECT
 public:
  WatchPage(BroadcastSession& session, QString streamer, std::shared_ptr<ModerationController> moderation,
            QWidget* parent = nullptr);
  ~WatchPage() override;

  const QString& streamer() const { return streamer_; }

 Q_SIGNALS:
  void backRequested();
  void pushRequested(const QString& location);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sync();
  void arrange();
  void placeOverlays();
  void startWatch();
  void leave();
  void report();
  QWidget* topBar();
  QWidget* qualityChoice(QWidget* parent);

  BroadcastSession& session_;
  QString streamer_;
  std::shared_ptr<ModerationController> moderation_;
  QWidget* videoArea_ = nullptr;
  QWidget* video_ = nullptr;
  QString videoKey_;
  QWidget* bar_ = nullptr;
  QWidget* endedOverlay_ = nullptr;
  StreamChatPanel* chat_ = nullptr;
  QBoxLayout* main_ = nullptr;
  bool wide_ = false;
};

}  // namespace tavrune
