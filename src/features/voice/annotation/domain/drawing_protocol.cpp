#include "features/voice/annotation/domain/drawing_protocol.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"
#include "features/voice/annotation/domain/annotation_transport.h"

#include <QJsonArray>
#include <QScopeGuard>

#include <cmath>

namespace tavrune {

namespace {

const QString kStroke = QStringLiteral("stroke");
const QString kErase = QStringLiteral("erase");
const QString kUndo = QStringLiteral("undo");
const QString kClear = QStringLiteral("clear");
const QString kSyncRequest = QStringLiteral("sync_req");
const QString kSync = QStringLiteral("sync");

double squaredDistance(QPointF a, QPointF b) {
  const QPointF d = a - b;
  return QPointF::dotProduct(d, d);
}

// "i" of an erase: missing is 0; anything but a whole number in 64 bits is
// no erase at all.
std::optional<qint64> eraseId(const QJsonValue& v) {
  if (v.isUndefined()) return qint64(0);
  // A fraction is no stroke number, whatever it truncates to.
  if (!json::strictInt(v)) return std::nullopt;
  return json::wholeNumber(v);
}

}  // namespace

DrawingProtocol::DrawingProtocol(AnnotationTransport& transport, Setup setup, QObject* parent)
    : QObject(parent), transport_(&transport), setup_(std::move(setup)) {
  syncWindow_ = Clock::instance().createTimer(this);
  syncWindow_->setSingleShot(true);
  connect(syncWindow_, &Timer::timeout, this, [this] {
    awaitingSync_ = false;
    // Parts taken of an answer whose last part never came are shown now.
    if (syncTaken_ > 0) Q_EMIT changed();
  });
  fade_ = Clock::instance().createTimer(this);
  connect(fade_, &Timer::timeout, this, &DrawingProtocol::fadeTick);
  // Each surface numbers its own strokes from the time it was made.
  counter_ = Clock::instance().nowMs() & 0x7FFFFFFF;
  if (counter_ == 0) counter_ = 1;
}

DrawingProtocol::~DrawingProtocol() { close(); }

QString DrawingProtocol::username() const { return transport_ ? transport_->username() : QString(); }

bool DrawingProtocol::fading() const { return fade_->isActive(); }

void DrawingProtocol::open() {
  if (open_ || closed_ || !transport_) return;
  open_ = true;
  subscription_ = connect(transport_, &AnnotationTransport::activityData, this, &DrawingProtocol::onMessage);
  // Ready for the answer before asking: it may come back at once.
  awaitingSync_ = true;
  syncWindow_->start(kSyncWindowMs);
  send(kSyncRequest);
}

void DrawingProtocol::close() {
  if (closed_) return;
  closed_ = true;
  open_ = false;
  disconnect(subscription_);
  syncWindow_->stop();
  fade_->stop();
  awaitingSync_ = false;
  current_.reset();
  board_.clear();
}

void DrawingProtocol::send(const QString& verb, QJsonObject fields) {
  if (!transport_) return;
  fields.insert(setup_.key, verb);
  transport_->publishActivityData(fields);
}

void DrawingProtocol::sendCurrent() {
  if (!current_) return;
  send(kStroke, QJsonObject{{QStringLiteral("s"), current_->toJson()}});
  lastStrokeSendMs_ = Clock::instance().nowMs();
}

void DrawingProtocol::storeCurrent() {
  if (current_ && board_.find(current_->author, current_->id)) board_.add(*current_);
}

void DrawingProtocol::startPiece(QList<QPointF> points, bool continuation) {
  AnnotationStroke s;
  s.colour = colour_;
  s.highlight = setup_.fadesHighlights && highlight_;
  s.width = s.highlight ? AnnotationStroke::kDefaultWidth : width_;
  s.author = username();
  s.id = counter_++;
  s.continuation = continuation;
  s.points = std::move(points);
  s.createdMs = Clock::instance().nowMs();
  board_.add(s);
  current_ = std::move(s);
  noteHighlight(*current_);
  sendCurrent();
  Q_EMIT changed();
}

void DrawingProtocol::beginStroke(QPointF point) {
  if (!open_) return;
  if (current_) endStroke();
  startPiece({point}, false);
}

void DrawingProtocol::extendStroke(QPointF point) {
  if (!open_ || !current_) return;
  if (!current_->points.isEmpty() && squaredDistance(point, current_->points.last()) < kMinStepSquared) return;
  if (current_->points.size() < AnnotationStroke::kMaxPoints) {
    current_->points.append(point);
    storeCurrent();
    if (Clock::instance().nowMs() - lastStrokeSendMs_ >= kResendMs) sendCurrent();
    Q_EMIT changed();
    return;
  }
  // A full piece goes out whole and the stroke goes on in a new one that
  // starts where it ended.
  const QPointF last = current_->points.last();
  endStroke();
  startPiece({last, point}, true);
}

void DrawingProtocol::endStroke() {
  if (!current_) return;
  const bool hadPoints = !current_->points.isEmpty();
  if (hadPoints) sendCurrent();
  current_.reset();
}

void DrawingProtocol::eraseAt(QPointF point) {
  if (!open_) return;
  const std::optional<AnnotationStroke> hit = board_.strokeAt(point);
  if (!hit) return;
  board_.removeStroke(hit->author, hit->id);
  send(kErase, QJsonObject{{QStringLiteral("u"), hit->author}, {QStringLiteral("i"), hit->id}});
  Q_EMIT changed();
}

bool DrawingProtocol::undo() {
  if (!open_) return false;
  const QString me = username();
  if (!board_.undoLastBy(me)) return false;
  send(kUndo, QJsonObject{{QStringLiteral("u"), me}});
  Q_EMIT changed();
  return true;
}

void DrawingProtocol::clearAll() {
  if (!open_) return;
  board_.clear();
  current_.reset();
  send(kClear);
  Q_EMIT changed();
}

void DrawingProtocol::noteHighlight(const AnnotationStroke& stroke) {
  if (setup_.fadesHighlights && stroke.highlight && !fade_->isActive()) fade_->start(kFadeTickMs);
}

void DrawingProtocol::fadeTick() {
  if (!open_) return;
  const bool pruned = board_.prune(Clock::instance().nowMs());
  const bool live = board_.hasLiveHighlight();
  if (!live) fade_->stop();
  if (pruned || live) Q_EMIT changed();
}

void DrawingProtocol::onMessage(const ActivityMessage& message) {
  if (!open_) return;
  const QJsonObject& o = message.fields;
  const QJsonValue verbValue = o.value(setup_.key);
  if (!verbValue.isString()) return;
  const QString verb = verbValue.toString();
  // The room names the sender; a message it names nobody for is nobody's
  // to act on (its own "u" is whatever the sender wrote).
  const QString sender = o.value(QLatin1String("_from")).toString();
  if (sender.isEmpty()) return;
  if (verb == kStroke) {
    takeStroke(message, sender);
  } else if (verb == kErase) {
    takeErase(o, sender);
  } else if (verb == kUndo) {
    if (board_.undoLastBy(sender)) Q_EMIT changed();
  } else if (verb == kClear) {
    takeClear(sender);
  } else if (verb == kSyncRequest) {
    answerSyncRequest();
  } else if (verb == kSync) {
    takeSync(message, sender);
  }
}

void DrawingProtocol::takeStroke(const ActivityMessage& message, const QString& sender) {
  std::optional<AnnotationStroke> stroke = message.stroke();
  if (!stroke) return;
  // A stroke is its sender's, whatever its own "u" says.
  stroke->author = sender;
  stroke->createdMs = Clock::instance().nowMs();
  noteHighlight(*stroke);
  board_.add(std::move(*stroke));
  Q_EMIT changed();
}

void DrawingProtocol::takeErase(const QJsonObject& message, const QString& sender) {
  const std::optional<qint64> id = eraseId(message.value(QLatin1String("i")));
  if (!id) return;
  // An erase reaches only the eraser's own strokes here, the presenter's
  // too: another's stroke goes from the eraser's screen alone. Stroke
  // numbers are each author's own, so an erase naming another's stroke must
  // not take the eraser's stroke of that number.
  const QJsonValue u = message.value(QLatin1String("u"));
  if (u.isString() && u.toString() != sender) return;
  if (board_.removeStroke(sender, *id)) Q_EMIT changed();
}

void DrawingProtocol::takeClear(const QString& sender) {
  if (setup_.presenter && sender == *setup_.presenter) {
    board_.clear();
    current_.reset();
    Q_EMIT changed();
    return;
  }
  // Anyone else speaks only for their own strokes: a clear takes those off
  // this board and leaves the rest.
  if (board_.clearBy(sender)) Q_EMIT changed();
}

void DrawingProtocol::answerSyncRequest() {
  const qint64 now = Clock::instance().nowMs();
  if (lastSyncAnswerMs_ && now - *lastSyncAnswerMs_ < kSyncAnswerGapMs) return;
  QList<QJsonArray> parts{QJsonArray()};
  qsizetype partBytes = 0;
  for (const AnnotationStroke& s : board_.strokes()) {
    if (current_ && s.author == current_->author && s.id == current_->id) continue;
    const QJsonObject stroke = s.toJson();
    // Ten bytes a point and a little for the rest: close enough to keep a
    // part under its budget without writing it twice.
    const qsizetype bytes = 64 + 10 * s.points.size();
    if (!parts.last().isEmpty() && partBytes + bytes > kSyncPartBytes) {
      parts.append(QJsonArray());
      partBytes = 0;
    }
    parts.last().append(stroke);
    partBytes += bytes;
  }
  if (parts.first().isEmpty()) return;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QJsonObject message{{QStringLiteral("strokes"), parts[i]}};
    if (i + 1 < parts.size()) message.insert(QStringLiteral("more"), true);
    send(kSync, message);
  }
  lastSyncAnswerMs_ = now;
}

void DrawingProtocol::takeSync(const ActivityMessage& message, const QString& sender) {
  if (!awaitingSync_) return;
  // A catch-up names each stroke's author itself. Over a presented screen
  // only the presenter's answer is believed; with nobody presenting, the
  // first answer is taken, but of it only the strokes of its sender, whom the
  // room vouches for.
  if (setup_.presenter && sender != *setup_.presenter) return;
  // The first answer is taken, all its parts; the others' are not.
  if (syncFrom_.isEmpty()) syncFrom_ = sender;
  if (sender != syncFrom_) return;
  const bool ownOnly = !setup_.presenter;
  const bool more = message.fields.value(QLatin1String("more")) == QJsonValue(true);
  if (!more) {
    awaitingSync_ = false;
    syncWindow_->stop();
  }
  // The board is announced once, when the answer is whole: a repaint for
  // each of its hundred-odd parts would copy the whole picture each time.
  const auto announce = qScopeGuard([this, more] {
    if (!more) Q_EMIT changed();
  });
  std::optional<QList<std::optional<AnnotationStroke>>> entries = message.strokes();
  if (!entries) return;
  const qint64 now = Clock::instance().nowMs();
  for (std::optional<AnnotationStroke>& entry : *entries) {
    if (syncTaken_ >= AnnotationBoard::kMaxStrokes) break;
    ++syncTaken_;
    if (!entry) continue;
    if (ownOnly && entry->author != sender) continue;
    entry->createdMs = now;
    noteHighlight(*entry);
    board_.add(std::move(*entry));
  }
}

}  // namespace tavrune
