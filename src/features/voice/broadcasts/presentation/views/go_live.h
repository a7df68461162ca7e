#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QToolButton;

namespace tavrune {

class BroadcastSession;
class LiveBroadcasts;

using BroadcastPush = std::function<void(const QString& location)>;

// The chooser's answer: how to go live (or the recordings) and the title.
struct GoLiveChoice {
  enum class Way { App, Encoder, Recordings };
  Way way = Way::App;
  QString title;
};

// Asks for a title and the way of going live; none when dismissed.
QCoro::Task<std::optional<GoLiveChoice>> chooseGoLive(QWidget* context);

// The go-live button of a guild's pane: opens the page of the broadcast
// that runs, else the chooser, then starts the broadcast in the guild and
// opens its page. Red while the user is live.
class GoLiveButton : public QWidget {
  Q_OBJECT
 public:
  GoLiveButton(BroadcastSession& session, QString guildId, BroadcastPush push, QWidget* parent = nullptr);

  void goLive();

 private:
  void sync();

  BroadcastSession& session_;
  QString guildId_;
  BroadcastPush push_;
  QToolButton* button_ = nullptr;
  bool choosing_ = false;
};

// The live broadcasts of a guild above its channels: nothing while the list
// is empty, else a header and one tile each, a tap opening its watch page.
class LiveSection : public QWidget {
  Q_OBJECT
 public:
  LiveSection(std::shared_ptr<LiveBroadcasts> list, BroadcastPush push, QWidget* parent = nullptr);

 private:
  void sync();

  std::shared_ptr<LiveBroadcasts> list_;
  BroadcastPush push_;
};

}  // namespace tavrune
