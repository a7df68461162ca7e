#include "features/games/bozuktelefon/domain/bt_net_state.h"

#include "core/json/json_key_order.h"
#include "core/json/json_read.h"
#include "features/games/drawing/domain/drawing_frame_read.h"

namespace tavrune {

std::optional<BozuktelefonNetState> BozuktelefonNetState::fromJson(const QJsonObject& f, const QString& text) {
  BozuktelefonNetState s;
  const auto value = [&](const char* key) { return f.value(QLatin1String(key)); };
  if (json::present(value("phase"))) s.phase = json::text(value("phase"));
  s.joined = RoomNames::fromJson(value("joined"));
  s.players = json::texts(value("players"));
  const std::optional<qint64> round = json::numberWithin(value("round"), 0, kDgMaxRounds);
  const std::optional<qint64> totalRounds = json::numberWithin(value("totalRounds"), 0, kDgMaxRounds);
  const std::optional<qint64> revealBook = json::numberWithin(value("revealBook"), -1, kDgMaxRounds);
  const std::optional<qint64> revealStep = json::numberWithin(value("revealStep"), -1, kDgMaxRounds);
  if (!round || !totalRounds || !revealBook || !revealStep) return std::nullopt;
  s.round = *round;
  s.totalRounds = *totalRounds;
  s.submitted = json::texts(value("submitted"));
  s.voted = json::texts(value("voted"));
  const QStringList order = text.isEmpty() ? QStringList{} : json::keyOrderOf(text, QLatin1String("results"));
  s.results = DrawingFrameRead::counts(value("results"), order, true);
  s.revealBook = *revealBook;
  s.revealStep = *revealStep;
  s.deadlineMs = json::numberInt(value("deadlineMs"));
  s.startInMs = json::numberInt(value("startInMs"));
  s.myKind = json::text(value("myKind"));
  s.myFrame = BtFrame::tryParse(value("myFrame"));
  s.myVote = json::text(value("myVote"));
  for (const QJsonValue& step : json::array(value("rb"))) {
    std::optional<BtFrame> frame = BtFrame::tryParse(step);
    s.rb.append(frame ? std::move(*frame) : BtFrame::text(QString()));
  }
  s.firsts = json::texts(value("firsts"));
  return s;
}

bool BozuktelefonNetState::active() const {
  return phase == QLatin1String("play") || phase == QLatin1String("reveal") || phase == QLatin1String("vote");
}

bool BozuktelefonNetState::seated(const QString& me) const { return drawingHasName(players, me); }
bool BozuktelefonNetState::hasSubmitted(const QString& me) const { return drawingHasName(submitted, me); }
bool BozuktelefonNetState::hasVoted(const QString& me) const { return drawingHasName(voted, me); }

bool BozuktelefonNetState::canSubmit(const QString& me) const {
  return phase == QLatin1String("play") && seated(me) && !hasSubmitted(me) && !myKind.isEmpty() &&
         (round == 0 || myFrame.has_value());
}

bool BozuktelefonNetState::drawRound() const {
  if (!myKind.isEmpty()) return myKind == QLatin1String("d");
  return round % 2 != 0;
}

bool BozuktelefonNetState::canVoteFor(const QString& me, const QString& owner) const {
  return phase == QLatin1String("vote") && seated(me) && !hasVoted(me) && drawingHasName(players, owner) &&
         !drawingSameName(owner, me);
}

QString BozuktelefonNetState::revealOwner() const {
  return revealBook >= 0 && revealBook < players.size() ? players.at(revealBook) : QString();
}

QString BozuktelefonNetState::firstOf(qint64 i) const { return i >= 0 && i < firsts.size() ? firsts.at(i) : QString(); }

QString BozuktelefonNetState::stepAuthor(qint64 i) const {
  const qint64 n = players.size();
  if (n == 0) return {};
  return players.at((((revealBook + i) % n) + n) % n);
}

}  // namespace tavrune
