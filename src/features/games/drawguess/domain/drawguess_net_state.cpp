#include "features/games/drawguess/domain/drawguess_net_state.h"

#include "core/json/json_key_order.h"
#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "features/games/drawing/domain/drawing_frame_read.h"

namespace tavrune {

QByteArray DgFeedItem::toJsonText() const {
  return json::orderedObject({{QStringLiteral("k"), k}, {QStringLiteral("u"), u}, {QStringLiteral("t"), t}});
}

std::optional<DrawguessNetState> DrawguessNetState::fromJson(const QJsonObject& f, const QString& text) {
  DrawguessNetState s;
  const auto value = [&](const char* key) { return f.value(QLatin1String(key)); };
  if (json::present(value("phase"))) s.phase = json::text(value("phase"));
  s.joined = RoomNames::fromJson(value("joined"));
  s.players = json::texts(value("players"));
  s.round = json::numberInt(value("round"));
  s.totalRounds = json::numberInt(value("totalRounds"));
  s.drawer = json::text(value("drawer"));
  s.mask = json::text(value("mask"));
  s.revealedWord = json::text(value("revealedWord"));
  s.winner = json::text(value("winner"));
  s.strokes = dgReadStrokes(value("strokes"), kDgDrawingBound);
  for (const QJsonObject& item : json::objects(value("feed"))) {
    DgFeedItem line;
    if (json::present(item.value(QLatin1String("k")))) line.k = json::text(item.value(QLatin1String("k")));
    line.u = json::text(item.value(QLatin1String("u")));
    line.t = json::text(item.value(QLatin1String("t")));
    s.feed.append(std::move(line));
  }
  const QStringList order = text.isEmpty() ? QStringList{} : json::keyOrderOf(text, QLatin1String("scores"));
  s.scores = DrawingFrameRead::counts(value("scores"), order, false);
  s.deadlineMs = json::numberInt(value("deadlineMs"));
  s.startInMs = json::numberInt(value("startInMs"));
  s.word = json::text(value("word"));
  s.choices = json::texts(value("choices"));
  return s;
}

bool DrawguessNetState::seated(const QString& me) const { return drawingHasName(players, me); }

bool DrawguessNetState::amDrawer(const QString& me) const { return !drawer.isEmpty() && drawingSameName(drawer, me); }

bool DrawguessNetState::active() const {
  return phase == QLatin1String("pick") || phase == QLatin1String("draw") || phase == QLatin1String("reveal");
}

int DrawguessNetState::maskLetters() const { return static_cast<int>(mask.size() - mask.count(QLatin1Char(' '))); }

QString DrawguessNetState::maskLine(const QString& lettersWord) const {
  QStringList chars;
  for (const QChar c : mask) chars.append(QString(c));
  return chars.join(QLatin1Char(' ')) + QStringLiteral("   (") + QString::number(maskLetters()) + QLatin1Char(' ') +
         lettersWord + QLatin1Char(')');
}

}  // namespace tavrune
