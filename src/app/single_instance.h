#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

namespace tavrune {

// One client per user and profile (the preferences folder). The first start
// holds a lock beside a local socket in the user's runtime folder; a later
// start hands its launch link to it over that socket and leaves, so a link
// clicked anywhere comes to the window already open.

// The socket's path: the runtime folder and a digest of the profile folder,
// so a second profile (its own XDG_CONFIG_HOME) is an instance of its own.
QString instanceSocketPath();

enum class InstanceClaim {
  // This process is the one instance: it goes on and listens.
  First,
  // The running client took this start's link (or was asked to come forward).
  HandedOver,
  // Another start holds the instance but did not answer in time.
  Unanswered,
};
// Called by main() before the toolkit starts: a hand-over needs no display.
InstanceClaim claimInstanceOrHandOver(const QStringList& arguments);

// The running client's end: every link a later start hands over, checked as
// the command line's launch link is. Anything else on the socket (no line
// break within the first 4 KiB, a text that is no launch link) is dropped.
class LaunchLinkServer : public QObject {
  Q_OBJECT
 public:
  // Takes the instance first when main() has not (a client started in a
  // test's process), clears a socket left by a client that died, and listens.
  explicit LaunchLinkServer(QObject* parent = nullptr);
  bool listening() const;

 Q_SIGNALS:
  // A later start: `link` is its launch link, empty when it had none and only
  // asks the window to come forward.
  void handedOver(const QUrl& link);

 private:
  void take(QLocalSocket* socket);

  QLocalServer* server_ = nullptr;
};

}  // namespace tavrune
