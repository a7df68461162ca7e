#include "features/voice/annotation/domain/stroke_text_reader.h"

#include "core/json/plain_json_cursor.h"
#include "core/voice_session/data_message.h"

#include <QJsonValue>

#include <charconv>
#include <cmath>
#include <vector>

namespace tavrune {

namespace {

// A number as the general reading keeps it: a whole one as an integer.
struct Number {
  bool whole = true;
  qint64 n = 0;
  double d = 0;
  QJsonValue value() const { return whole ? QJsonValue(n) : QJsonValue(d); }
  double toDouble() const { return whole ? double(n) : d; }
};

// Reads the plain form; every step answers false (or none) for what it does
// not take, and the whole message is then left to the general reading.
class Reader : json::PlainJsonCursor {
 public:
  explicit Reader(QByteArrayView text) : PlainJsonCursor(text) {}

  std::optional<ActivityMessage> message() {
    ActivityMessage m;
    std::vector<QByteArrayView> names;
    if (!open('{')) return std::nullopt;
    if (!close('}')) {
      do {
        const std::optional<QByteArrayView> name = member(names);
        if (!name) return std::nullopt;
        if (*name == "s" && ahead('{')) {
          m.textStroke.emplace(strokeObject());
          if (failed_) return std::nullopt;
        } else if (*name == "strokes" && ahead('[')) {
          m.textStrokes = strokeList();
          if (!m.textStrokes) return std::nullopt;
        } else {
          const std::optional<QJsonValue> v = scalar(false);
          if (!v) return std::nullopt;
          m.fields.insert(QString::fromUtf8(*name), *v);
        }
      } while (next('}'));
      if (failed_) return std::nullopt;
    }
    space();
    if (at_ != end_ || (!m.textStroke && !m.textStrokes)) return std::nullopt;
    return m;
  }

 private:
  // A text without escapes, control characters, non-characters or U+FEFF
  // (the toolkit's decoding drops one that opens a text, where the general
  // reading keeps it: a name would read as another).
  std::optional<QByteArrayView> text() {
    if (!open('"')) return std::nullopt;
    const char* start = at_;
    while (at_ < end_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        const QByteArrayView t(start, at_ - start);
        ++at_;
        return t;
      }
      if (c == '\\' || c < 0x20) return std::nullopt;
      if (c < 0x80) {
        ++at_;
        continue;
      }
      const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (end_ - at_ < length) return std::nullopt;
      char32_t point = c & (0x7F >> length);
      for (int i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(at_[i]) & 0x3F);
      if ((point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE || point == 0xFEFF) return std::nullopt;
      at_ += length;
    }
    return std::nullopt;
  }

  // A member's name and its colon; a name given twice is not taken.
  std::optional<QByteArrayView> member(std::vector<QByteArrayView>& names) {
    const std::optional<QByteArrayView> name = text();
    if (!name || !open(':')) return std::nullopt;
    for (const QByteArrayView& seen : names) {
      if (seen == *name) return std::nullopt;
    }
    names.push_back(*name);
    space();
    return name;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?, short enough to be read exactly; with no
  // `fractions`, a whole number alone.
  std::optional<Number> number(bool fractions) {
    space();
    const char* start = at_;
    const char* p = at_;
    const bool negative = p < end_ && *p == '-';
    if (negative) ++p;
    const char* digits = p;
    if (p < end_ && *p == '0') {
      ++p;
    } else {
      while (p < end_ && *p >= '0' && *p <= '9') ++p;
    }
    const qsizetype whole = p - digits;
    if (whole == 0 || whole > 18 || (p < end_ && *p >= '0' && *p <= '9')) return std::nullopt;
    Number n;
    if (p < end_ && *p == '.') {
      if (!fractions || whole > 15) return std::nullopt;
      const char* fraction = ++p;
      while (p < end_ && *p >= '0' && *p <= '9') ++p;
      if (p == fraction || p - fraction > 17) return std::nullopt;
      double d = 0;
      if (std::from_chars(start, p, d).ptr != p) return std::nullopt;
      if (d == std::trunc(d)) {
        n.n = qint64(d);
      } else {
        n.whole = false;
        n.d = d;
      }
    } else {
      for (const char* q = digits; q < p; ++q) n.n = n.n * 10 + (*q - '0');
      if (negative) n.n = -n.n;
    }
    if (p < end_ && (*p == 'e' || *p == 'E' || *p == '.')) return std::nullopt;
    at_ = p;
    return n;
  }

  // A text, a number, true, false or null.
  std::optional<QJsonValue> scalar(bool fractions) {
    space();
    if (at_ >= end_) return std::nullopt;
    switch (*at_) {
      case '"': {
        const std::optional<QByteArrayView> t = text();
        if (!t) return std::nullopt;
        return QJsonValue(QString::fromUtf8(*t));
      }
      case 't':
        return word("true") ? std::optional<QJsonValue>(true) : std::nullopt;
      case 'f':
        return word("false") ? std::optional<QJsonValue>(false) : std::nullopt;
      case 'n':
        return word("null") ? std::optional<QJsonValue>(QJsonValue::Null) : std::nullopt;
      default: {
        const std::optional<Number> n = number(fractions);
        if (!n) return std::nullopt;
        return n->value();
      }
    }
  }

  // A stroke object: none (with the failure marked) when it is not in the
  // plain form, else the stroke or none as the stroke rules read it.
  std::optional<AnnotationStroke> strokeObject() {
    QJsonObject members;
    std::optional<QList<QPointF>> points;
    std::vector<QByteArrayView> names;
    if (!open('{')) return fail();
    if (!close('}')) {
      do {
        const std::optional<QByteArrayView> name = member(names);
        if (!name) return fail();
        if (*name == "p" && ahead('[')) {
          points.emplace();
          if (!pointList(*points)) return fail();
        } else {
          const std::optional<QJsonValue> v = scalar(true);
          if (!v) return fail();
          members.insert(QString::fromUtf8(*name), *v);
        }
      } while (next('}'));
      if (failed_) return std::nullopt;
    }
    return AnnotationStroke::fromJson(members, std::nullopt, 0, std::move(points));
  }

  std::optional<QList<std::optional<AnnotationStroke>>> strokeList() {
    QList<std::optional<AnnotationStroke>> list;
    if (!open('[')) return std::nullopt;
    if (close(']')) return list;
    do {
      if (ahead('{')) {
        std::optional<AnnotationStroke> stroke = strokeObject();
        if (failed_) return std::nullopt;
        list.append(std::move(stroke));
      } else {
        if (!scalar(true)) return std::nullopt;
        list.append(std::nullopt);
      }
    } while (next(']'));
    if (failed_) return std::nullopt;
    return list;
  }

  // "p": each entry of two numbers is a point, up to a piece's most; any
  // other entry counts for nothing.
  bool pointList(QList<QPointF>& points) {
    // Written in place and cut to what was taken: a catch-up is hundreds of
    // thousands of points, and appending checks the room for each.
    points.resize(AnnotationStroke::kMaxPoints);
    QPointF* const held = points.data();
    qsizetype taken = 0;
    const auto take = [&](QPointF point) {
      if (taken < AnnotationStroke::kMaxPoints) held[taken++] = point;
    };
    const auto done = [&](bool ok) {
      points.resize(taken);
      return ok;
    };
    if (!open('[')) return done(false);
    if (close(']')) return done(true);
    do {
      // The common run of entries: whole pairs, each right after a comma.
      bool pairLast = false;
      while (std::optional<QPointF> pair = wholePair()) {
        take(*pair);
        pairLast = true;
        if (at_ == end_ || *at_ != ',') break;
        ++at_;
        pairLast = false;
      }
      if (pairLast) continue;
      if (!ahead('[')) {
        if (!scalar(true)) return done(false);
        continue;
      }
      ++at_;
      int count = 0;
      bool numbers = true;
      double xy[2] = {0, 0};
      if (!close(']')) {
        do {
          space();
          if (at_ < end_ && (*at_ == '-' || (*at_ >= '0' && *at_ <= '9'))) {
            const std::optional<Number> n = number(true);
            if (!n) return done(false);
            if (count < 2) xy[count] = n->toDouble();
          } else {
            if (!scalar(true)) return done(false);
            numbers = false;
          }
          ++count;
        } while (next(']'));
        if (failed_) return done(false);
      }
      if (count == 2 && numbers) take(AnnotationStroke::heldPoint(xy[0], xy[1]));
    } while (next(']'));
    return done(!failed_);
  }

  // The common entry, [x,y] of short whole numbers without spaces, read at
  // once; anything else is left for the entry's full reading.
  std::optional<QPointF> wholePair() {
    space();
    const char* p = at_;
    if (p == end_ || *p != '[') return std::nullopt;
    ++p;
    double xy[2];
    for (int i = 0; i < 2; ++i) {
      const bool negative = p < end_ && *p == '-';
      if (negative) ++p;
      const char* digits = p;
      qint64 n = 0;
      while (p < end_ && *p >= '0' && *p <= '9' && p - digits < 7) n = n * 10 + (*p++ - '0');
      const qsizetype count = p - digits;
      if (count == 0 || (count > 1 && *digits == '0') || p == end_ || *p != (i == 0 ? ',' : ']')) return std::nullopt;
      xy[i] = double(negative ? -n : n);
      ++p;
    }
    at_ = p;
    return AnnotationStroke::heldPoint(xy[0], xy[1]);
  }

  std::optional<AnnotationStroke> fail() {
    failed_ = true;
    return std::nullopt;
  }
};

}  // namespace

std::optional<ActivityMessage> readStrokeText(QByteArrayView text) { return Reader(text).message(); }

std::optional<ActivityMessage> readActivityMessage(const QByteArray& payload, const QString& sender) {
  if (!QByteArrayView(payload).isValidUtf8()) return std::nullopt;
  std::optional<ActivityMessage> message = readStrokeText(payload);
  if (!message) {
    std::optional<QJsonObject> members = decodeDataMessage(payload);
    if (!members) return std::nullopt;
    message.emplace(std::move(*members));
  }
  message->fields.insert(QStringLiteral("_from"), sender);
  return message;
}

}  // namespace tavrune
