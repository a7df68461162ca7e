/*
 * Runs a scripted WebSocket game service: text frames are logged, the first has to name a known
 * user and a room, and later ones go to that room's rules. An accepted action, an expired deadline
 * and a tick all end in afterChange(), which lets the bot move, sets the room's timers and sends
 * effects, then states. Connections are numbered from 1 by their place in links_, which does not
 * shrink when a socket closes, so logs and timer callbacks can keep a number. Time is read from
 * the shared Clock.
 */
#include "support/game_server.h"

#include "core/logging/app_logger.h"
#include "core/time/clock.h"
#include "support/fake_service.h"

#include <QJsonDocument>

namespace tavrune::testing {

namespace {

// Both codes lie in 4000-4999, the range the WebSocket protocol leaves to applications, so a
// client can tell them from protocol closes.
constexpr int kGameCloseUnknownUser = 4001;
constexpr int kGameCloseNoEntry = 4003;
// A bot that keeps answering itself is a broken game, not a long one.
constexpr int kBotActionsPerChange = 64;

QString gameFrameText(const QJsonObject& frame) {
  return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

}  // namespace

// path_ is built from the member gameKey_ because the parameter has been moved from by then; this
// relies on gameKey_ being declared before path_. A key "abc" gives "/abc/ws".
GameServer::GameServer(FakeService& service, QString gameKey, RulesFactory rules, QObject* parent)
    : QObject(parent),
      service_(service),
      gameKey_(std::move(gameKey)),
      path_(QLatin1Char('/') + gameKey_ + QStringLiteral("/ws")),
      rulesFactory_(std::move(rules)) {
  // The service keeps this handler and may outlive the server, so the handler holds a guarded
  // pointer and turns new sockets away once the server is gone.
  QPointer<GameServer> self(this);
  service.onWebSocket(path_, [self](QWebSocket* socket) {
    if (self) {
      self->accept(socket);
    } else {
      socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
  });
}

GameServer::~GameServer() = default;

void GameServer::addUser(const QString& token, const QString& username) { users_.insert(token, username); }

void GameServer::refuseUpgrades(int status) { service_.refuseUpgrades(path_, status); }

// Counts live sockets; closed ones keep their entry in links_, so this can be lower than
// connectionCount().
int GameServer::openConnections() const {
  int open = 0;
  for (const Link& l : links_) {
    if (l.socket && l.socket->state() == QAbstractSocket::ConnectedState) ++open;
  }
  return open;
}

QList<GameServer::Frame> GameServer::framesOf(int connection) const {
  QList<Frame> out;
  for (const Frame& f : frames_) {
    if (f.connection == connection) out.append(f);
  }
  return out;
}

QStringList GameServer::opsOf(int connection) const {
  QStringList ops;
  for (const Frame& f : framesOf(connection)) ops.append(f.op());
  return ops;
}

int GameServer::count(const QString& op) const {
  return static_cast<int>(std::count_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.op() == op; }));
}

// Looks up without creating, unlike roomFor(), so asking about a channel does not open a room
// there.
GameRules* GameServer::rules(const QString& channel) const {
  const auto it = rooms_.find(channel);
  return it == rooms_.end() ? nullptr : it->second.rules.get();
}

QStringList GameServer::channels() const {
  QStringList out;
  for (const auto& [channel, room] : rooms_) out.append(channel);
  return out;
}

int GameServer::statesSentTo(int connection) const {
  return connection >= 1 && connection <= links_.size() ? links_.at(connection - 1).statesSent : 0;
}

void GameServer::accept(QWebSocket* socket) {
  links_.append(Link{socket, {}, {}, false, false, 0, 0, false, {}});
  // The size after the append is the new link's 1-based number; its index is one less.
  const int connection = static_cast<int>(links_.size());
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, connection](const QString& text) { onText(connection, text); });
}

void GameServer::onText(int connection, const QString& text) {
  Link& link = links_[connection - 1];
  if (link.ended) return;
  // The frame is logged with the link's user and channel from before it is handled, so the
  // identify frame itself carries neither. Text that is not a JSON object is logged with an empty
  // json, and its op reads as "".
  Frame frame{connection, link.user, link.channel, text, {}};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (doc.isObject()) frame.json = doc.object();
  frames_.append(frame);
  if (!link.identified) {
    identify(connection, frame.json);
  } else {
    act(connection, frame.json);
  }
}

void GameServer::identify(int connection, const QJsonObject& frame) {
  Link& link = links_[connection - 1];
  const QString token = frame.value(QLatin1String("token")).toString();
  // A first frame with another op yields an empty user, just like an unknown token, so both close
  // with 4001. A lookup function, once set, replaces the users_ table entirely.
  const QString user = frame.value(QLatin1String("op")) != QLatin1String("identify") ? QString()
                       : userLookup_                                              ? userLookup_(token)
                                                                                  : users_.value(token);
  if (user.isEmpty()) {
    closeWith(kGameCloseUnknownUser, connection);
    return;
  }
  const QString channel = frame.value(QLatin1String("channel")).toString();
  if (channel.isEmpty() || (roomCheck_ && !roomCheck_(channel, user, token))) {
    closeWith(kGameCloseNoEntry, connection);
    return;
  }
  link.identified = true;
  link.user = user;
  link.channel = channel;
  // Opens the room but sends nothing; the first state goes out after an action such as "join".
  roomFor(channel);
}

void GameServer::act(int connection, const QJsonObject& frame) {
  // A copy, not a reference: its channel is used right through afterChange(), whose roomChanged
  // signal may run code that adds links and moves the list's storage.
  const Link link = links_.at(connection - 1);
  Room& room = roomFor(link.channel);
  const GameRules::Verdict verdict = room.rules->apply(link.user, frame);
  if (!verdict.accepted) {
    const QString op = frame.value(QLatin1String("op")).toString();
    refusals_.append(Refusal{link.user, link.channel, op, verdict.reason});
    AppLogger::instance().i(QStringLiteral("Game server %1 refused \"%2\" of %3 in %4: %5")
                                .arg(gameKey_, op, link.user, link.channel, verdict.reason));
    // The room did not change, so the sender alone gets the state again, to correct whatever it
    // assumed.
    queueState(connection);
    return;
  }
  afterChange(link.channel);
}

GameServer::Room& GameServer::roomFor(const QString& channel) {
  auto it = rooms_.find(channel);
  if (it != rooms_.end()) return it->second;
  // A new generator per room, so rooms made with the same seed draw the same sequence whatever
  // happens in the others.
  GameRoomEnv env{channel, std::make_shared<QRandomGenerator>(seed_)};
  Room& room = rooms_[channel];
  room.rules = rulesFactory_(env);
  if (!bot_.isEmpty()) room.rules->apply(bot_, QJsonObject{{QStringLiteral("op"), QStringLiteral("join")}});
  return room;
}

// The order matters: the bot moves first so that timers, effects and states reflect its moves too,
// and effects precede the states they explain. The signal comes last because a listener may end
// the room.
void GameServer::afterChange(const QString& channel) {
  runBot(channel);
  if (GameRules* rules = this->rules(channel)) {
    // Every match that ended, the stand-in's own moves' too.
    std::optional<GameRules::FinishedMatch> finished = rules->takeFinishedMatch();
    if (finished && recorder_) recorder_(channel, *finished);
  }
  armDeadline(channel);
  sendEffects(channel);
  armTicker(channel);
  broadcast(channel);
  Q_EMIT roomChanged(channel);
}

void GameServer::runBot(const QString& channel) {
  if (bot_.isEmpty()) return;
  GameRules* rules = this->rules(channel);
  for (int i = 0; rules && i < kBotActionsPerChange; ++i) {
    const std::optional<QJsonObject> action = rules->botAction(bot_);
    // A refused action also ends the loop, since the unchanged state could offer the same one
    // again.
    if (!action || !rules->apply(bot_, *action).accepted) return;
  }
}

void GameServer::armDeadline(const QString& channel) {
  Room& room = roomFor(channel);
  const qint64 due = room.rules->deadlineMs();
  if (due <= 0) {
    if (room.deadline) room.deadline->stop();
    return;
  }
  if (!room.deadline) {
    room.deadline = Clock::instance().createTimer(this);
    room.deadline->setSingleShot(true);
    connect(room.deadline, &Timer::timeout, this, [this, channel] {
      GameRules* rules = this->rules(channel);
      if (!rules) return;
      rules->deadlinePassed();
      afterChange(channel);
    });
  }
  // The rules give an absolute time, the timer wants a duration: due 5000 at 4200 waits 800 ms. A
  // time already past becomes 0 rather than negative.
  room.deadline->start(std::max<qint64>(0, due - Clock::instance().nowMs()));
}

void GameServer::armTicker(const QString& channel) {
  Room& room = roomFor(channel);
  const qint64 every = room.rules->tickMs();
  if (every <= 0) {
    if (room.ticker) room.ticker->stop();
    return;
  }
  if (!room.ticker) {
    room.ticker = Clock::instance().createTimer(this);
    connect(room.ticker, &Timer::timeout, this, [this, channel] {
      GameRules* rules = this->rules(channel);
      if (!rules) return;
      rules->tick();
      afterChange(channel);
    });
  }
  // A ticker already running at this interval is left alone. Restarting it on each change would
  // let actions 30 ms apart hold off a 50 ms tick indefinitely.
  if (!room.ticker->isActive() || room.ticker->intervalMs() != every) room.ticker->start(every);
}

void GameServer::endRoom(const QString& channel) {
  for (int i = 1; i <= links_.size(); ++i) {
    Link& l = links_[i - 1];
    if (!l.identified || l.channel != channel) continue;
    l.identified = false;
    // Set before closing, so frames still arriving are dropped in onText() instead of being read
    // as a new identify.
    l.ended = true;
    closeWith(kGameCloseNoEntry, i);
  }
  const auto it = rooms_.find(channel);
  if (it == rooms_.end()) return;
  if (it->second.deadline) {
    it->second.deadline->stop();
    // Deferred deletion, because the room may be ended by a roomChanged listener while this very
    // timer's timeout is still being handled.
    it->second.deadline->deleteLater();
  }
  if (it->second.ticker) {
    it->second.ticker->stop();
    it->second.ticker->deleteLater();
  }
  rooms_.erase(it);
}

void GameServer::broadcast(const QString& channel) {
  for (int i = 1; i <= links_.size(); ++i) {
    const Link& l = links_.at(i - 1);
    if (l.identified && l.channel == channel) queueState(i);
  }
}

void GameServer::sendEffects(const QString& channel) {
  GameRules* rules = this->rules(channel);
  if (!rules) return;
  for (const GameRules::Effect& effect : rules->takeEffects()) {
    const QString text = gameFrameText(effect.frame);
    for (const Link& l : links_) {
      if (!l.identified || l.channel != channel || !l.socket || l.socket->state() != QAbstractSocket::ConnectedState) {
        continue;
      }
      // Effects skip the state spacing and go out at once.
      if (effect.everyone || roomIndexOf(effect.to, l.user) >= 0) l.socket->sendTextMessage(text);
    }
  }
}

void GameServer::queueState(int connection) {
  Link& link = links_[connection - 1];
  const qint64 now = Clock::instance().nowMs();
  // With the last state at 1000, a gap of 200 and the time 1150, the wait is 50 ms. stateSentOnce
  // lets the first state through immediately, whatever the clock reads.
  const qint64 wait = link.stateSentOnce ? link.lastStateMs + minStateGapMs_ - now : 0;
  if (minStateGapMs_ <= 0 || wait <= 0) {
    if (link.stateDue) link.stateDue->stop();
    sendState(connection);
    return;
  }
  // One pending send covers further changes, as sendState() asks for the view when it fires, not
  // now.
  if (link.stateDue && link.stateDue->isActive()) return;
  if (!link.stateDue) {
    link.stateDue = Clock::instance().createTimer(this);
    link.stateDue->setSingleShot(true);
    connect(link.stateDue, &Timer::timeout, this, [this, connection] { sendState(connection); });
  }
  link.stateDue->start(wait);
}

void GameServer::sendState(int connection) {
  Link& link = links_[connection - 1];
  GameRules* rules = this->rules(link.channel);
  if (!link.socket || !rules || link.socket->state() != QAbstractSocket::ConnectedState) return;
  // The view is built per user, so hidden information stays with its owner; "t" is inserted
  // afterwards and replaces one the rules may have set.
  QJsonObject state = rules->view(link.user);
  state.insert(QStringLiteral("t"), stateType_);
  link.socket->sendTextMessage(gameFrameText(state));
  ++link.statesSent;
  link.lastStateMs = Clock::instance().nowMs();
  link.stateSentOnce = true;
}

int GameServer::latestOpen() const {
  for (int i = static_cast<int>(links_.size()); i >= 1; --i) {
    const QWebSocket* s = links_.at(i - 1).socket.data();
    if (s && s->state() == QAbstractSocket::ConnectedState) return i;
  }
  return 0;
}

QWebSocket* GameServer::socketOf(int connection) const {
  // With 0 and nothing open, latestOpen() gives 0 again, which the range check turns into null;
  // the scripting calls then return false.
  const int n = connection == 0 ? latestOpen() : connection;
  if (n < 1 || n > links_.size()) return nullptr;
  QWebSocket* s = links_.at(n - 1).socket.data();
  return s && s->state() == QAbstractSocket::ConnectedState ? s : nullptr;
}

bool GameServer::closeWith(int code, int connection) {
  QWebSocket* s = socketOf(connection);
  if (!s) return false;
  // Recorded only when there was a connected socket to close.
  serverCloseCodes_.append(code);
  s->close(static_cast<QWebSocketProtocol::CloseCode>(code));
  return true;
}

bool GameServer::dropLink(int connection) {
  QWebSocket* s = socketOf(connection);
  if (!s) return false;
  // abort() cuts the link without a closing handshake, so no code is sent or recorded.
  s->abort();
  return true;
}

bool GameServer::sendText(const QString& text, int connection) {
  QWebSocket* s = socketOf(connection);
  if (!s) return false;
  s->sendTextMessage(text);
  return true;
}

bool GameServer::sendBinary(const QByteArray& data, int connection) {
  QWebSocket* s = socketOf(connection);
  if (!s) return false;
  s->sendBinaryMessage(data);
  return true;
}

}  // namespace tavrune::testing
