#include "support/party_room_rules.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::testing {

namespace {

constexpr int kPartyMaxStandInActs = 64;

bool partySame(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int partyIndexOf(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i) {
    if (partySame(names.at(i), name)) return i;
  }
  return -1;
}

}  // namespace

PartyRoomRules::PartyRoomRules(GameRoomEnv env, int standIns) : env_(std::move(env)) {
  standIns_ = standInNames(standIns);
  joined_ = standIns_;
}

GameRules::Verdict PartyRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  if (op == QLatin1String("join")) {
    if (partyIndexOf(joined_, user) < 0) joined_.append(user);
    const QString lang = json::text(frame.value(QLatin1String("lang")));
    if (!lang.isEmpty()) langs_.insert(user.toLower(), lang);
    return Verdict::ok();
  }
  if (op == QLatin1String("leave")) {
    // A seated player keeps the seat; the lobby forgets them.
    const int at = partyIndexOf(joined_, user);
    if (at >= 0) joined_.removeAt(at);
    return Verdict::ok();
  }
  if (op == QLatin1String("reset")) {
    if (partyIndexOf(joined_, user) < 0 && seatOf(user) < 0) return Verdict::refuse(QStringLiteral("not in the room"));
    phase_ = QStringLiteral("lobby");
    players_.clear();
    deadlineMs_ = 0;
    return Verdict::ok();
  }
  if (op == QLatin1String("start")) {
    if (phase_ != QLatin1String("lobby") && phase_ != QLatin1String("done")) {
      return Verdict::refuse(QStringLiteral("a game runs"));
    }
    if (partyIndexOf(joined_, user) < 0 || joined_.size() < 2) return Verdict::refuse(QStringLiteral("cannot start"));
    players_ = joined_.mid(0, 8);
    startGame();
    letStandInsAct();
    return Verdict::ok();
  }
  if (phase_ == QLatin1String("lobby") || phase_ == QLatin1String("done")) {
    return Verdict::refuse(QStringLiteral("no game runs"));
  }
  const int seat = seatOf(user);
  if (seat < 0) return Verdict::refuse(QStringLiteral("not seated"));
  const Verdict verdict = act(players_.at(seat), op, frame);
  if (verdict.accepted) letStandInsAct();
  return verdict;
}

QJsonObject PartyRoomRules::view(const QString& viewer) const {
  QJsonObject v{{QStringLiteral("phase"), phase_},
                {QStringLiteral("joined"), QJsonArray::fromStringList(joined_)},
                {QStringLiteral("players"), QJsonArray::fromStringList(players_)},
                {QStringLiteral("you"), viewer},
                {QStringLiteral("deadlineMs"), deadlineMs_},
                {QStringLiteral("startInMs"), 0}};
  if (phase_ != QLatin1String("lobby")) addView(v, viewer, seatOf(viewer));
  return v;
}

void PartyRoomRules::deadlinePassed() {
  if (deadlineMs_ <= 0) return;
  deadlineMs_ = 0;
  phaseTimedOut();
  letStandInsAct();
}

void PartyRoomRules::enter(const QString& phase, qint64 durationMs) {
  phase_ = phase;
  deadlineMs_ = Clock::instance().nowMs() + durationMs;
}

void PartyRoomRules::finish() {
  phase_ = QStringLiteral("done");
  deadlineMs_ = 0;
}

int PartyRoomRules::seatOf(const QString& user) const { return partyIndexOf(players_, user); }

bool PartyRoomRules::seatedIsStandIn(const QString& user) const { return partyIndexOf(standIns_, user) >= 0; }

DgStroke PartyRoomRules::scribble(qint64 id, int points) const {
  DgStroke s{id, static_cast<int>(random().bounded(9)), static_cast<int>(random().bounded(3)), {}};
  int x = 200 + static_cast<int>(random().bounded(600));
  int y = 200 + static_cast<int>(random().bounded(600));
  s.points = {static_cast<qint16>(x), static_cast<qint16>(y)};
  while (s.pointCount() < points) {
    x = std::clamp(x + static_cast<int>(random().bounded(81)) - 40, 0, 1000);
    y = std::clamp(y + static_cast<int>(random().bounded(81)) - 40, 0, 1000);
    dgAcceptPoint(s.points, x, y);
  }
  return s;
}

// Stand-ins move until none has anything left to do, so their moves land
// in the same state frame as the change that allowed them.
void PartyRoomRules::letStandInsAct() {
  runStandIns(
      standIns_, players_, kPartyMaxStandInActs,
      [this](const QString& seat) -> std::optional<QJsonObject> {
        if (phase_ == QLatin1String("lobby") || phase_ == QLatin1String("done")) return std::nullopt;
        return standInMove(seat);
      },
      [this](const QString& seat, const QJsonObject& move) {
        return act(seat, move.value(QLatin1String("op")).toString(), move).accepted;
      });
}

}  // namespace tavrune::testing
