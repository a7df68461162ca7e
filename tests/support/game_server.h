#pragma once

#include "support/game_rules.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <functional>
#include <map>
#include <memory>

namespace tavrune {
class Timer;
}

namespace tavrune::testing {

class FakeService;

// The stand-in game service for one game key, on FakeService's
// "/<key>/ws": identify first (4001 for an unknown token or any other first
// frame), rooms by the identify "channel" (4003 where the room check says
// no), every later frame to the room's rules. After each accepted action
// every connection of the room gets its own {"t":"state",...}; a refused one
// changes nothing, is logged, and the sender gets the state again. Tests
// script it: close with a code, drop links, refuse upgrades, push text or
// bytes, read what each connection sent.
class GameServer : public QObject {
  Q_OBJECT
 public:
  using RulesFactory = std::function<std::unique_ptr<GameRules>(const GameRoomEnv& env)>;
  // `token` is the one the connection identified with: the same name can
  // be an account's and a guest's.
  using RoomCheck = std::function<bool(const QString& channel, const QString& user, const QString& token)>;
  using NameRoomCheck = std::function<bool(const QString& channel, const QString& user)>;
  // The user a token names, "" for none.
  using UserLookup = std::function<QString(const QString& token)>;

  struct Frame {
    int connection = 0;  // 1-based
    QString user;  // empty before identify
    QString channel;
    QString text;
    QJsonObject json;
    QString op() const { return json.value(QStringLiteral("op")).toString(); }
  };
  struct Refusal {
    QString user;
    QString channel;
    QString op;
    QString reason;
  };

  GameServer(FakeService& service, QString gameKey, RulesFactory rules, QObject* parent = nullptr);
  ~GameServer() override;

  const QString& path() const { return path_; }

  void addUser(const QString& token, const QString& username);
  // Resolves identify tokens in place of the users added here.
  void setUserLookup(UserLookup lookup) { userLookup_ = std::move(lookup); }
  // Who may enter which room; unset admits everyone everywhere.
  void setRoomCheck(RoomCheck check) { roomCheck_ = std::move(check); }
  // The same for a check that needs the name only.
  void setRoomCheck(NameRoomCheck check) {
    roomCheck_ = [check = std::move(check)](const QString& channel, const QString& user, const QString&) {
      return check(channel, user);
    };
  }
  // Seeds the random source of rooms created from now on.
  void setSeed(quint32 seed) { seed_ = seed; }
  // A stand-in player that joins every new room and acts when its rules say.
  void setBot(const QString& username) { bot_ = username; }
  // The type of the state frame ("state" unless the game names another), and
  // the least time between two of them on one connection: a change inside it
  // goes out once it has passed, with the state of that moment.
  void setStateFrame(const QString& type, qint64 minGapMs = 0) {
    stateType_ = type;
    minStateGapMs_ = minGapMs;
  }
  // Told of every match a room's rules report finished (the replays).
  using MatchRecorder = std::function<void(const QString& channel, const GameRules::FinishedMatch& match)>;
  void setMatchRecorder(MatchRecorder recorder) { recorder_ = std::move(recorder); }
  // Upgrades on this game's path answered with `status` (0 accepts again).
  void refuseUpgrades(int status);

  // --- What happened ---
  int connectionCount() const { return static_cast<int>(links_.size()); }
  int openConnections() const;
  const QList<Frame>& frames() const { return frames_; }
  QList<Frame> framesOf(int connection) const;
  QStringList opsOf(int connection) const;
  int count(const QString& op) const;
  const QList<Refusal>& refusals() const { return refusals_; }
  // Close codes sent by the server, in order.
  const QList<int>& serverCloseCodes() const { return serverCloseCodes_; }
  // The rules of a room, or null before anyone entered it.
  GameRules* rules(const QString& channel) const;
  // Every room someone has entered and that has not ended, in name order.
  QStringList channels() const;
  // State frames a connection has been sent so far.
  int statesSentTo(int connection) const;

  // --- Scripting (connection 0 = the latest open one) ---
  bool closeWith(int code, int connection = 0);
  bool dropLink(int connection = 0);
  bool sendText(const QString& text, int connection = 0);
  bool sendBinary(const QByteArray& data, int connection = 0);
  // The room's game is over for good: its connections are closed with 4003
  // and the next one to enter starts a fresh room.
  void endRoom(const QString& channel);
  // Pushes every connection of the room its view again (after a test changed the rules' state).
  void broadcast(const QString& channel);

 Q_SIGNALS:
  // A room's state changed (an action, a deadline, a tick), after everyone
  // in it was sent the new state.
  void roomChanged(const QString& channel);

 private:
  struct Link {
    QPointer<QWebSocket> socket;
    QString user;
    QString channel;
    bool identified = false;
    bool ended = false;  // closed by the server; later frames go nowhere
    int statesSent = 0;
    qint64 lastStateMs = 0;
    bool stateSentOnce = false;
    QPointer<Timer> stateDue;
  };
  struct Room {
    std::unique_ptr<GameRules> rules;
    QPointer<Timer> deadline;
    QPointer<Timer> ticker;
  };

  void accept(QWebSocket* socket);
  void onText(int connection, const QString& text);
  void identify(int connection, const QJsonObject& frame);
  void act(int connection, const QJsonObject& frame);
  Room& roomFor(const QString& channel);
  void afterChange(const QString& channel);
  void runBot(const QString& channel);
  void armDeadline(const QString& channel);
  void armTicker(const QString& channel);
  void sendState(int connection);
  // sendState within the connection's least gap between states.
  void queueState(int connection);
  void sendEffects(const QString& channel);
  QWebSocket* socketOf(int connection) const;
  int latestOpen() const;

  FakeService& service_;
  QString gameKey_;
  QString path_;
  RulesFactory rulesFactory_;
  RoomCheck roomCheck_;
  UserLookup userLookup_;
  QHash<QString, QString> users_;  // token -> name
  std::map<QString, Room> rooms_;
  QList<Link> links_;
  QList<Frame> frames_;
  QList<Refusal> refusals_;
  QList<int> serverCloseCodes_;
  QString bot_;
  MatchRecorder recorder_;
  quint32 seed_ = 1;
  QString stateType_ = QStringLiteral("state");
  qint64 minStateGapMs_ = 0;
};

}  // namespace tavrune::testing
