/*
 * Runs three turn-based drawing games on top of PartyRoomRules: draw and guess, the telephone game
 * and camouflage. In each, act() checks a player's frame against the current phase, changes the
 * state and may move to the next phase through enter(), while phaseTimedOut() makes the same moves
 * when players are too slow. addView() then writes the state for one viewer and holds back what
 * that viewer may not see yet. standInMove() builds frames in the form act() reads. Names are
 * compared without regard to case, so tallies are keyed by the lower-cased name.
 */
#include "support/drawing_rooms.h"

#include "core/json/json_read.h"
#include "features/games/bozuktelefon/domain/idea_words.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune::testing {

namespace {

bool drawingRoomSame(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool drawingRoomHas(const QStringList& names, const QString& name) {
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return drawingRoomSame(n, name); });
}

QJsonValue drawingRoomStrokes(const DgStrokes& strokes) {
  return QJsonDocument::fromJson(dgStrokesJsonText(strokes)).array();
}

// Writes the counts under the names as the players spell them, though `counts` is keyed in lower
// case. A name without an entry gets 0, so everyone in `names` appears.
QJsonObject drawingRoomCounts(const QStringList& names, const QHash<QString, qint64>& counts) {
  QJsonObject out;
  for (const QString& name : names) out.insert(name, counts.value(name.toLower()));
  return out;
}

// A stroke replaces the one with its id or is added when `fits` says so.
bool drawingRoomPut(DgStrokes& strokes, const DgStroke& stroke, const std::function<bool(const DgStrokes&)>& fits) {
  // The change is made on a copy and `fits` judges the finished list, so a refused stroke leaves
  // the old drawing untouched.
  DgStrokes next = strokes;
  const auto same = std::find_if(next.begin(), next.end(), [&](const DgStroke& s) { return s.id == stroke.id; });
  if (same != next.end()) {
    *same = stroke;
  } else {
    next.append(stroke);
  }
  if (!fits(next)) return false;
  strokes = std::move(next);
  return true;
}

// One edit away (insert, delete or change of one letter).
bool drawingRoomClose(const QString& a, const QString& b) {
  // An exact match is not "close", and lengths two or more apart can't be one edit away.
  if (std::abs(a.size() - b.size()) > 1 || a == b) return false;
  qsizetype i = 0;
  while (i < a.size() && i < b.size() && a.at(i) == b.at(i)) ++i;
  // After the common start, one letter is dropped from the longer word, or from both when the
  // lengths are equal, and the rests must match. "cat" and "cart" share "ca"; dropping the "r"
  // leaves "t" on both sides, so they are close. "cat" and "cta" leave "t" against "a", so two
  // swapped letters are not.
  const QStringView ra = QStringView(a).mid(a.size() >= b.size() && a.size() > i ? i + 1 : i);
  const QStringView rb = QStringView(b).mid(b.size() >= a.size() && b.size() > i ? i + 1 : i);
  return ra == rb;
}

QJsonObject drawingRoomOp(const char* op) { return QJsonObject{{QStringLiteral("op"), QLatin1String(op)}}; }

}  // namespace

// --- draw and guess ---

DrawguessRoomRules::DrawguessRoomRules(GameRoomEnv env, int standIns, ChannelWords channelWords)
    : PartyRoomRules(std::move(env), standIns), channelWords_(std::move(channelWords)) {}

// The round counter starts at 0 because beginRound() raises it before use, so the first round is
// 1.
void DrawguessRoomRules::startGame() {
  round_ = 0;
  scores_.clear();
  for (const QString& p : players_) scores_.insert(p.toLower(), 0);
  beginRound();
}

void DrawguessRoomRules::beginRound() {
  ++round_;
  // Rounds count from 1, so round 1 goes to the first seat; with three players, round 3 goes to
  // the seat at index 2. phaseTimedOut() finishes the game once the rounds reach the number of
  // players.
  drawer_ = players_.at((round_ - 1) % players_.size());
  const std::optional<QStringList> own = channelWords_ ? channelWords_() : std::nullopt;
  // A pack holds three distinct words at least; fewer fall back to the ideas.
  const QStringList words = own && own->size() >= 3 ? *own : ideaWordsFor(langOf(drawer_));
  choices_.clear();
  // Repeated draws are thrown away until three different words are held, so `words` must have at
  // least three distinct entries or this loop would not end.
  while (choices_.size() < 3) {
    const QString w = words.at(static_cast<qsizetype>(random().bounded(static_cast<quint32>(words.size()))));
    if (!choices_.contains(w)) choices_.append(w);
  }
  word_.clear();
  strokes_.clear();
  feed_.clear();
  guessed_.clear();
  winner_.clear();
  revealed_.clear();
  standInsGuessed_.clear();
  enter(QStringLiteral("pick"), kPickMs);
}

// `index` must lie within choices_: act() checks it for a player's pick, and the timeout draws it
// below the size. The word is copied out before the choices are cleared.
void DrawguessRoomRules::pickWord(int index) {
  word_ = choices_.at(index);
  choices_.clear();
  enter(QStringLiteral("draw"), kDrawMs);
}

// word_ is kept as well, so the mask stays in the view during the reveal. Both are cleared when
// the next round begins.
void DrawguessRoomRules::reveal() {
  revealed_ = word_;
  enter(QStringLiteral("reveal"), kRevealMs);
}

GameRules::Verdict DrawguessRoomRules::act(const QString& player, const QString& op, const QJsonObject& frame) {
  const bool drawer = drawingRoomSame(player, drawer_);
  if (op == QLatin1String("pick")) {
    const std::optional<qint64> i = json::strictInt(frame.value(QLatin1String("i")));
    if (phase_ != QLatin1String("pick") || !drawer) return Verdict::refuse(QStringLiteral("not yours to pick"));
    if (!i || *i < 0 || *i >= choices_.size()) return Verdict::refuse(QStringLiteral("no such choice"));
    pickWord(static_cast<int>(*i));
    return Verdict::ok();
  }
  if (op == QLatin1String("guess")) {
    if (phase_ != QLatin1String("draw") || drawer) return Verdict::refuse(QStringLiteral("not guessing now"));
    return guess(player, json::text(frame.value(QLatin1String("t"))).trimmed());
  }
  // From here on each op belongs to the drawer, so the phase and the role are checked once for all
  // of them. An unknown op from anyone else is refused here too.
  if (phase_ != QLatin1String("draw") || !drawer) return Verdict::refuse(QStringLiteral("only the drawer draws"));
  if (op == QLatin1String("stroke")) return stroke(frame);
  if (op == QLatin1String("undo")) {
    if (!strokes_.isEmpty()) strokes_.removeLast();
    return Verdict::ok();
  }
  if (op == QLatin1String("clear")) {
    strokes_.clear();
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict DrawguessRoomRules::stroke(const QJsonObject& frame) {
  const std::optional<DgStroke> s = DgStroke::tryParse(frame.value(QLatin1String("s")));
  if (!s) return Verdict::refuse(QStringLiteral("not a stroke"));
  // strokes_ is still the old list while the check runs. A new stroke is therefore measured
  // against the ink used before it and may itself run past the limit, and a known id marks a
  // stroke that is being extended.
  const bool fits = drawingRoomPut(strokes_, *s, [&](const DgStrokes& next) {
    // A new stroke needs budget before it; a growing one may finish.
    if (dgHasStrokeId(strokes_, s->id)) return true;
    return kDrawguessInk.allows(static_cast<int>(strokes_.size()), dgTotalPoints(strokes_)) && !next.isEmpty();
  });
  return fits ? Verdict::ok() : Verdict::refuse(QStringLiteral("out of ink"));
}

// Expects the text already trimmed and the caller already known not to be the drawer; act() sees
// to both.
GameRules::Verdict DrawguessRoomRules::guess(const QString& player, const QString& text) {
  if (text.isEmpty() || text.size() > 64) return Verdict::refuse(QStringLiteral("no guess"));
  if (drawingRoomHas(guessed_, player)) return Verdict::refuse(QStringLiteral("guessed already"));
  const QString said = text.toLower();
  const QString target = word_.toLower();
  if (said == target) {
    // The guesser is added before the scoring, so the list size is the guesser's place. With four
    // players, three right guesses earn 100, 80 and 60, and the drawer collects 50 for each, 150
    // in all.
    guessed_.append(player);
    if (winner_.isEmpty()) winner_ = player;
    // Earlier is worth more; the drawer gains with every right guess.
    scores_[player.toLower()] += 100 - 20 * (guessed_.size() - 1);
    scores_[drawer_.toLower()] += 50;
    // The text is left empty, so a right guess tells the others who has it but not the word.
    feed_.append({QStringLiteral("g"), player, QString()});
    // The drawer doesn't guess, hence one less than the number of players. When the last guesser
    // is right the round ends without waiting for the clock.
    if (guessed_.size() >= players_.size() - 1) reveal();
    return Verdict::ok();
  }
  feed_.append({drawingRoomClose(said, target) ? QStringLiteral("c") : QStringLiteral("w"), player, text});
  if (feed_.size() > 50) feed_.removeFirst();
  return Verdict::ok();
}

void DrawguessRoomRules::phaseTimedOut() {
  if (phase_ == QLatin1String("pick")) {
    // If the drawer lets the time run out, one of the offered words is drawn at random so that the
    // round still goes on.
    pickWord(static_cast<int>(random().bounded(static_cast<quint32>(choices_.size()))));
  } else if (phase_ == QLatin1String("draw")) {
    reveal();
  } else if (round_ >= players_.size()) {
    finish();
  } else {
    beginRound();
  }
}

void DrawguessRoomRules::addView(QJsonObject& view, const QString& viewer, int) const {
  const bool drawer = drawingRoomSame(viewer, drawer_);
  QString mask;
  // Spaces stay visible so that guessers see the word lengths: "red fox" becomes "___ ___". The
  // mask is empty while the drawer is still picking.
  for (const QChar c : word_) mask.append(c == QLatin1Char(' ') ? c : QLatin1Char('_'));
  QJsonArray feed;
  for (const FeedLine& line : feed_) {
    // A close guess is its guesser's own; a right one is never echoed.
    const bool mine = drawingRoomSame(line.u, viewer);
    const QString t = line.k == QLatin1String("c") && !mine ? QString() : line.t;
    feed.append(QJsonObject{{"k", line.k}, {"u", line.u}, {"t", t}});
  }
  view.insert("round", round_);
  view.insert("totalRounds", players_.size());
  view.insert("drawer", drawer_);
  view.insert("mask", mask);
  view.insert("revealedWord", phase_ == QLatin1String("reveal") ? revealed_ : QString());
  view.insert("winner", phase_ == QLatin1String("reveal") ? winner_ : QString());
  view.insert("strokes", drawingRoomStrokes(strokes_));
  view.insert("feed", feed);
  view.insert("scores", drawingRoomCounts(players_, scores_));
  // The word and the choices go to the drawer alone; everyone else gets the same keys with empty
  // values.
  view.insert("word", drawer ? word_ : QString());
  view.insert("choices", drawer ? QJsonArray::fromStringList(choices_) : QJsonArray{});
}

std::optional<QJsonObject> DrawguessRoomRules::standInMove(const QString& standIn) const {
  const bool drawer = drawingRoomSame(standIn, drawer_);
  if (drawer && phase_ == QLatin1String("pick")) return QJsonObject{{"op", "pick"}, {"i", 0}};
  if (drawer && phase_ == QLatin1String("draw") && strokes_.size() < 3) {
    // The id is one above the current count, so the three scribbles get ids 1, 2 and 3 and each is
    // added instead of replacing another.
    const DgStroke s = scribble(static_cast<qint64>(strokes_.size()) + 1, 12);
    return QJsonObject{{"op", "stroke"}, {"s", QJsonDocument::fromJson(s.toJsonText()).object()}};
  }
  if (!drawer && phase_ == QLatin1String("draw") && !feed_.isEmpty() && !standInsGuessed_.contains(standIn)) {
    // One idea word a round, once the drawing has begun.
    standInsGuessed_.insert(standIn);
    return QJsonObject{{"op", "guess"}, {"t", ideaWordsFor(langOf(standIn)).first()}};
  }
  return std::nullopt;
}

// --- the telephone game ---

BozuktelefonRoomRules::BozuktelefonRoomRules(GameRoomEnv env, int standIns)
    : PartyRoomRules(std::move(env), standIns) {}

// There is one empty book per player and as many rounds as books, so each book passes through
// every seat once.
void BozuktelefonRoomRules::startGame() {
  round_ = 0;
  totalRounds_ = static_cast<int>(players_.size());
  books_ = QList<QList<BtFrame>>(players_.size());
  submitted_.clear();
  voted_.clear();
  votes_.clear();
  enter(QStringLiteral("play"), kRoundMs);
}

// Books move one seat on each round. With four players in round 1, seat 1 holds book 0 and seat 0
// holds book 3: (0 - 1) % 4 is -1 in C++, and adding 4 before the second modulo brings it back
// into range. No two seats share a book in the same round.
int BozuktelefonRoomRules::bookOf(int seat) const {
  const int n = static_cast<int>(players_.size());
  return ((seat - round_) % n + n) % n;
}

// Rounds count from 0 here, so a book opens with a text and then alternates: text, drawing, text.
QString BozuktelefonRoomRules::kindOf(int round) const {
  return round % 2 == 1 ? QStringLiteral("d") : QStringLiteral("t");
}

GameRules::Verdict BozuktelefonRoomRules::act(const QString& player, const QString& op, const QJsonObject& frame) {
  const int seat = seatOf(player);
  if (op == QLatin1String("submit")) {
    if (phase_ != QLatin1String("play")) return Verdict::refuse(QStringLiteral("not playing"));
    // A frame that was sent for an earlier round must not land in the book the player holds now. A
    // missing number differs from round_ as well and is refused.
    if (json::strictInt(frame.value(QLatin1String("round"))) != round_) return Verdict::refuse(QStringLiteral("wrong round"));
    if (drawingRoomHas(submitted_, player)) return Verdict::refuse(QStringLiteral("submitted already"));
    const std::optional<BtFrame> f = BtFrame::tryParse(frame.value(QLatin1String("f")));
    if (!f || f->k != kindOf(round_)) return Verdict::refuse(QStringLiteral("not the frame this round wants"));
    books_[bookOf(seat)].append(*f);
    submitted_.append(player);
    if (submitted_.size() == players_.size()) endRound();
    return Verdict::ok();
  }
  if (op == QLatin1String("next")) {
    if (phase_ != QLatin1String("reveal")) return Verdict::refuse(QStringLiteral("nothing to reveal"));
    step();
    return Verdict::ok();
  }
  if (op == QLatin1String("vote")) {
    const QString owner = json::text(frame.value(QLatin1String("t")));
    if (phase_ != QLatin1String("vote") || drawingRoomHas(voted_, player)) return Verdict::refuse(QStringLiteral("no vote now"));
    if (seatOf(owner) < 0 || drawingRoomSame(owner, player)) return Verdict::refuse(QStringLiteral("not a book to vote for"));
    voted_.append(player);
    // The vote is stored with the owner's name as the seat spells it, not as the frame does.
    votes_.insert(player.toLower(), players_.at(seatOf(owner)));
    if (voted_.size() == players_.size()) finishVotes();
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

// Reached when the last player submits or when the time runs out. Afterwards each book holds
// exactly round_ + 1 frames, which keeps the kinds alternating and lets the next holder find a
// frame to work from.
void BozuktelefonRoomRules::endRound() {
  // Whoever handed nothing in leaves a blank step.
  for (int seat = 0; seat < players_.size(); ++seat) {
    QList<BtFrame>& book = books_[bookOf(seat)];
    while (book.size() <= round_) book.append(kindOf(round_) == QLatin1String("d") ? BtFrame::drawing({}) : BtFrame::text({}));
  }
  submitted_.clear();
  if (round_ + 1 < totalRounds_) {
    ++round_;
    enter(QStringLiteral("play"), kRoundMs);
    return;
  }
  // One past the last round index; no book is written from here on.
  round_ = totalRounds_;
  revealBook_ = 0;
  revealStep_ = 0;
  enter(QStringLiteral("reveal"), kStepMs);
}

// Moves the reveal on by one frame, then to the first frame of the next book, and after the last
// book to the vote. Three players make three books of three frames, nine steps in all. Entering
// the same phase again gives the new frame its own kStepMs.
void BozuktelefonRoomRules::step() {
  if (revealStep_ + 1 < books_.at(revealBook_).size()) {
    ++revealStep_;
  } else if (revealBook_ + 1 < books_.size()) {
    ++revealBook_;
    revealStep_ = 0;
  } else {
    enter(QStringLiteral("vote"), kVoteMs);
    return;
  }
  enter(QStringLiteral("reveal"), kStepMs);
}

void BozuktelefonRoomRules::finishVotes() { finish(); }

void BozuktelefonRoomRules::phaseTimedOut() {
  if (phase_ == QLatin1String("play")) {
    endRound();
  } else if (phase_ == QLatin1String("reveal")) {
    step();
  } else {
    finishVotes();
  }
}

void BozuktelefonRoomRules::addView(QJsonObject& view, const QString& viewer, int seat) const {
  view.insert("round", round_);
  view.insert("totalRounds", totalRounds_);
  view.insert("submitted", QJsonArray::fromStringList(submitted_));
  view.insert("voted", QJsonArray::fromStringList(voted_));
  QHash<QString, qint64> counts;
  // votes_ maps voter to owner, so the loop runs over the owners and counts how often each was
  // chosen. The tally is sent only when the game is done.
  for (const QString& owner : votes_) counts[owner.toLower()] += 1;
  if (phase_ == QLatin1String("done")) view.insert("results", drawingRoomCounts(players_, counts));
  view.insert("revealBook", revealBook_);
  view.insert("revealStep", revealStep_);
  const bool playing = phase_ == QLatin1String("play") && seat >= 0;
  view.insert("myKind", playing ? kindOf(round_) : QString());
  // Round 0 has nothing to pass on. Later this is the frame left by the previous holder, until the
  // viewer submits; then it is the viewer's own.
  if (playing && round_ > 0) {
    const QList<BtFrame>& book = books_.at(bookOf(seat));
    if (!book.isEmpty()) view.insert("myFrame", QJsonDocument::fromJson(book.last().toJsonText()).object());
  }
  view.insert("myVote", votes_.value(viewer.toLower()));
  if (phase_ == QLatin1String("reveal")) {
    QJsonArray rb;
    const QList<BtFrame>& book = books_.at(revealBook_);
    // Only the frames up to the current step are sent, so clients can't show what is still to
    // come.
    for (int i = 0; i <= revealStep_ && i < book.size(); ++i) rb.append(QJsonDocument::fromJson(book.at(i).toJsonText()).object());
    view.insert("rb", rb);
  }
  if (phase_ == QLatin1String("vote") || phase_ == QLatin1String("done")) {
    QStringList firsts;
    // In round 0 each seat holds the book of its own index, so entry i belongs to the player in
    // seat i. An empty book still adds an entry to keep that order.
    for (const QList<BtFrame>& book : books_) firsts.append(book.isEmpty() ? QString() : book.first().x);
    view.insert("firsts", QJsonArray::fromStringList(firsts));
  }
}

std::optional<QJsonObject> BozuktelefonRoomRules::standInMove(const QString& standIn) const {
  const int seat = seatOf(standIn);
  if (phase_ == QLatin1String("play") && !drawingRoomHas(submitted_, standIn)) {
    const BtFrame f = kindOf(round_) == QLatin1String("d")
                          ? BtFrame::drawing({scribble(1, 20), scribble(2, 14)})
                          : BtFrame::text(ideaPair(langOf(standIn), random()));
    return QJsonObject{{"op", "submit"}, {"round", round_}, {"f", QJsonDocument::fromJson(f.toJsonText()).object()}};
  }
  if (phase_ == QLatin1String("vote") && !drawingRoomHas(voted_, standIn) && players_.size() > 1) {
    return QJsonObject{{"op", "vote"}, {"t", players_.at((seat + 1) % players_.size())}};
  }
  return std::nullopt;
}

// --- camouflage ---

KamuflajRoomRules::KamuflajRoomRules(GameRoomEnv env, int standIns) : PartyRoomRules(std::move(env), standIns) {}

void KamuflajRoomRules::startGame() {
  round_ = 0;
  bgs_.clear();
  // The backgrounds of all rounds are drawn at the start, each from 0 to 5, and the same one may
  // come up twice.
  for (int i = 0; i < kRounds; ++i) bgs_.append(random().bounded(6));
  scores_.clear();
  beginPaint();
}

void KamuflajRoomRules::beginPaint() {
  ++round_;
  paintings_.clear();
  ready_.clear();
  voted_.clear();
  results_.clear();
  enter(QStringLiteral("paint"), kPaintMs);
}

void KamuflajRoomRules::beginVote() { enter(QStringLiteral("vote"), kVoteMs); }

// Adds the round's votes to the running scores, so it must run once per round. Both ways here, the
// last vote and the timeout, leave the vote phase. results_ is kept for the view until the next
// painting begins.
void KamuflajRoomRules::reveal() {
  for (auto it = results_.begin(); it != results_.end(); ++it) scores_[it.key()] += it.value();
  enter(QStringLiteral("reveal"), kRevealMs);
}

// Only players with at least one stroke count as authors, in seat order. A player who painted
// nothing can vote but can't be voted for.
QStringList KamuflajRoomRules::authors() const {
  QStringList out;
  for (const QString& p : players_) {
    if (!paintings_.value(p.toLower()).isEmpty()) out.append(p);
  }
  return out;
}

GameRules::Verdict KamuflajRoomRules::act(const QString& player, const QString& op, const QJsonObject& frame) {
  const QString key = player.toLower();
  if (op == QLatin1String("vote")) {
    const QString author = json::text(frame.value(QLatin1String("t")));
    if (phase_ != QLatin1String("vote") || drawingRoomHas(voted_, player)) return Verdict::refuse(QStringLiteral("no vote now"));
    if (!drawingRoomHas(authors(), author) || drawingRoomSame(author, player)) {
      return Verdict::refuse(QStringLiteral("not a painting to vote for"));
    }
    voted_.append(player);
    results_[author.toLower()] += 1;
    // A sole author has nobody to vote for, so this count is not reached then and the timeout ends
    // the vote.
    if (voted_.size() == players_.size()) reveal();
    return Verdict::ok();
  }
  if (phase_ != QLatin1String("paint") || drawingRoomHas(ready_, player)) return Verdict::refuse(QStringLiteral("not painting now"));
  // This makes an empty entry for a player who has none yet; authors() skips empty paintings, so
  // the entry alone doesn't make an author.
  DgStrokes& mine = paintings_[key];
  if (op == QLatin1String("stroke")) {
    const std::optional<DgStroke> s = DgStroke::tryParse(frame.value(QLatin1String("s")));
    if (!s) return Verdict::refuse(QStringLiteral("not a stroke"));
    // Both limits are checked on the list with the stroke already in it, so a growing stroke can
    // be refused too. Its last accepted form then stays.
    const bool fits = drawingRoomPut(mine, *s, [](const DgStrokes& next) {
      return next.size() <= kMaxStrokes && dgTotalPoints(next) <= kMaxPoints;
    });
    return fits ? Verdict::ok() : Verdict::refuse(QStringLiteral("out of ink"));
  }
  if (op == QLatin1String("undo")) {
    if (!mine.isEmpty()) mine.removeLast();
    return Verdict::ok();
  }
  if (op == QLatin1String("clear")) {
    mine.clear();
    return Verdict::ok();
  }
  if (op == QLatin1String("ready")) {
    // Being ready is final for the round: the check above refuses further strokes, undo and clear
    // from this player.
    ready_.append(player);
    if (ready_.size() == players_.size()) beginVote();
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

void KamuflajRoomRules::phaseTimedOut() {
  if (phase_ == QLatin1String("paint")) {
    beginVote();
  } else if (phase_ == QLatin1String("vote")) {
    // Votes cast so far still count when the time runs out.
    reveal();
  } else if (round_ >= kRounds) {
    finish();
  } else {
    beginPaint();
  }
}

void KamuflajRoomRules::addView(QJsonObject& view, const QString& viewer, int) const {
  view.insert("round", round_);
  view.insert("totalRounds", kRounds);
  QJsonArray bgs;
  for (const qint64 bg : bgs_) bgs.append(bg);
  view.insert("bgs", bgs);
  view.insert("ready", QJsonArray::fromStringList(ready_));
  view.insert("voted", QJsonArray::fromStringList(voted_));
  view.insert("myStrokes", drawingRoomStrokes(paintings_.value(viewer.toLower())));
  // The paintings are shown from the vote on, never while others paint.
  QJsonObject subs;
  if (phase_ != QLatin1String("paint")) {
    for (const QString& author : authors()) subs.insert(author, drawingRoomStrokes(paintings_.value(author.toLower())));
  }
  view.insert("subs", subs);
  // Until the reveal the results stay empty, so the voters see who has voted but not how the count
  // stands.
  const bool shown = phase_ == QLatin1String("reveal") || phase_ == QLatin1String("done");
  view.insert("results", shown ? drawingRoomCounts(authors(), results_) : QJsonObject{});
  view.insert("scores", drawingRoomCounts(players_, scores_));
}

std::optional<QJsonObject> KamuflajRoomRules::standInMove(const QString& standIn) const {
  if (phase_ == QLatin1String("paint") && !drawingRoomHas(ready_, standIn)) {
    const DgStrokes& mine = paintings_.value(standIn.toLower());
    if (mine.size() < 2) {
      const DgStroke s = scribble(static_cast<qint64>(mine.size()) + 1, 20);
      return QJsonObject{{"op", "stroke"}, {"s", QJsonDocument::fromJson(s.toJsonText()).object()}};
    }
    return drawingRoomOp("ready");
  }
  if (phase_ == QLatin1String("vote") && !drawingRoomHas(voted_, standIn)) {
    QStringList others = authors();
    others.removeIf([&](const QString& a) { return drawingRoomSame(a, standIn); });
    if (others.isEmpty()) return std::nullopt;
    return QJsonObject{{"op", "vote"}, {"t", others.at(static_cast<qsizetype>(random().bounded(static_cast<quint32>(others.size()))))}};
  }
  return std::nullopt;
}

}  // namespace tavrune::testing
