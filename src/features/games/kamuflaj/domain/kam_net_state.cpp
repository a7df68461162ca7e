#include "features/games/kamuflaj/domain/kam_net_state.h"

#include "core/json/json_key_order.h"
#include "core/json/json_read.h"
#include "features/games/drawing/domain/bt_frame.h"
#include "features/games/drawing/domain/drawing_frame_read.h"

#include <algorithm>
#include <limits>

namespace tavrune {

namespace {

QStringList kamOrderOf(const QString& text, const char* key) {
  return text.isEmpty() ? QStringList{} : json::keyOrderOf(text, QLatin1String(key));
}

}  // namespace

std::optional<KamuflajNetState> KamuflajNetState::fromJson(const QJsonObject& f, const QString& text) {
  KamuflajNetState s;
  const auto value = [&](const char* key) { return f.value(QLatin1String(key)); };
  if (json::present(value("phase"))) s.phase = json::text(value("phase"));
  s.joined = RoomNames::fromJson(value("joined"));
  s.players = json::texts(value("players"));
  const std::optional<qint64> round = json::numberWithin(value("round"), 0, kDgMaxRounds);
  const std::optional<qint64> totalRounds = json::numberWithin(value("totalRounds"), 0, kDgMaxRounds);
  if (!round || !totalRounds) return std::nullopt;
  s.round = *round;
  s.totalRounds = *totalRounds;
  for (const QJsonValue& n : json::array(value("bgs"))) {
    if (!n.isDouble()) continue;
    const std::optional<qint64> bg =
        json::numberWithin(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!bg) return std::nullopt;
    s.bgs.append(*bg);
  }
  s.ready = json::texts(value("ready"));
  s.voted = json::texts(value("voted"));
  s.myStrokes = dgReadStrokes(value("myStrokes"), kDgPaintingBound);
  s.subs = DrawingFrameRead::paintings(value("subs"), kamOrderOf(text, "subs"));
  s.results = DrawingFrameRead::counts(value("results"), kamOrderOf(text, "results"), false);
  s.scores = DrawingFrameRead::counts(value("scores"), kamOrderOf(text, "scores"), false);
  s.deadlineMs = json::numberInt(value("deadlineMs"));
  s.startInMs = json::numberInt(value("startInMs"));
  return s;
}

bool KamuflajNetState::seated(const QString& me) const { return drawingHasName(players, me); }
bool KamuflajNetState::amReady(const QString& me) const { return drawingHasName(ready, me); }
bool KamuflajNetState::haveVoted(const QString& me) const { return drawingHasName(voted, me); }

bool KamuflajNetState::canVote(const QString& me, const QString& author) const {
  return phase == QLatin1String("vote") && seated(me) && !haveVoted(me) && drawingHasName(authors(), author) &&
         !drawingSameName(author, me);
}

bool KamuflajNetState::active() const {
  return phase == QLatin1String("paint") || phase == QLatin1String("vote") || phase == QLatin1String("reveal");
}

qint64 KamuflajNetState::bg() const {
  if (bgs.isEmpty()) return 0;
  return bgs.at(std::clamp<qint64>(round - 1, 0, bgs.size() - 1));
}

QStringList KamuflajNetState::authors() const {
  QStringList out;
  for (const auto& [author, painting] : subs) out.append(author);
  return out;
}

QStringList KamuflajNetState::topAuthors() const { return btTopOwners(results); }

DgStrokes KamuflajNetState::paintingOf(const QString& author) const {
  for (const auto& [name, painting] : subs) {
    if (name == author) return painting;
  }
  return {};
}

qint64 KamuflajNetState::votesOf(const QString& author) const {
  for (const auto& [name, count] : results) {
    if (drawingSameName(name, author)) return count;
  }
  return 0;
}

}  // namespace tavrune
