#include "core/json/json_kept_members.h"

#include "core/json/plain_json_cursor.h"

#include <QList>
#include <QSet>

#include <bit>
#include <cstring>

namespace tavrune::json {

namespace {

// Far inside the general parser's limit (1024), so nothing taken here is
// refused for its depth.
constexpr int kMaxDepth = 256;
// Without an exponent, a number this short is always finite and never
// rounds to nothing.
constexpr qsizetype kMaxNumberLength = 64;

// The UTF-8 form of code point `point`.
void appendUtf8(QByteArray& out, char32_t point) {
  if (point < 0x80) {
    out.append(char(point));
  } else if (point < 0x800) {
    out.append(char(0xC0 | (point >> 6)));
    out.append(char(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.append(char(0xE0 | (point >> 12)));
    out.append(char(0x80 | ((point >> 6) & 0x3F)));
    out.append(char(0x80 | (point & 0x3F)));
  } else {
    out.append(char(0xF0 | (point >> 18)));
    out.append(char(0x80 | ((point >> 12) & 0x3F)));
    out.append(char(0x80 | ((point >> 6) & 0x3F)));
    out.append(char(0x80 | (point & 0x3F)));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A text as it stands in the source: its body between the quotes, and
// whether any escape is in it.
struct RawText {
  QByteArrayView body;
  bool escaped = false;
};

// Checks the plain form as it goes; each step answers false for what it
// does not take, and the caller then leaves the text to the general reading.
class Scanner : PlainJsonCursor {
 public:
  explicit Scanner(QByteArrayView text) : PlainJsonCursor(text) {}

  std::optional<QByteArray> cut(const std::vector<KeptMember>& kept) {
    QByteArray out;
    out.append('{');
    std::vector<bool> seen(kept.size(), false);
    if (!open('{')) return std::nullopt;
    if (!close('}')) {
      do {
        const std::optional<RawText> key = text();
        if (!key || !open(':')) return std::nullopt;
        space();
        const std::optional<qsizetype> which = keptIndex(*key, kept);
        if (!which) return std::nullopt;
        if (*which < 0) {
          if (!value(1)) return std::nullopt;
          continue;
        }
        // A kept name given twice: the general reading keeps the last.
        if (seen[*which]) return std::nullopt;
        seen[*which] = true;
        if (out.size() > 1) out.append(',');
        out.append('"').append(key->body.data(), key->body.size()).append("\":");
        if (!keptValue(out, kept[*which].entries)) return std::nullopt;
      } while (next('}'));
      if (failed_) return std::nullopt;
    }
    space();
    if (at_ != end_) return std::nullopt;
    out.append('}');
    return out;
  }

 private:
  QByteArrayView from(const char* start) const { return QByteArrayView(start, at_ - start); }

  // The index of the kept member `key` names, -1 for none; none when the
  // name cannot be told.
  std::optional<qsizetype> keptIndex(const RawText& key, const std::vector<KeptMember>& kept) const {
    QByteArray decoded;
    QByteArrayView name = key.body;
    if (key.escaped) {
      if (!decode(key.body, decoded)) return std::nullopt;
      name = decoded;
    }
    for (size_t i = 0; i < kept.size(); ++i) {
      if (name == QByteArrayView(kept[i].key.data(), kept[i].key.size())) return qsizetype(i);
    }
    return qsizetype(-1);
  }

  // The value at `at_`, the whole of it, checked and passed over.
  bool value(int depth) {
    space();
    if (at_ >= end_) return false;
    switch (*at_) {
      case '"': return text().has_value();
      case '{': return object(depth + 1);
      case '[': return list(depth + 1);
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }

  bool object(int depth) {
    if (depth > kMaxDepth || !open('{')) return false;
    if (close('}')) return true;
    do {
      if (!text() || !open(':') || !value(depth)) return false;
    } while (next('}'));
    return !failed_;
  }

  bool list(int depth) {
    if (depth > kMaxDepth || !open('[')) return false;
    if (close(']')) return true;
    do {
      if (!value(depth)) return false;
    } while (next(']'));
    return !failed_;
  }

  // A kept member's value: a list or a map cut to its first `entries`, any
  // other value whole, each part copied as the source writes it.
  bool keptValue(QByteArray& out, qsizetype entries) {
    space();
    const char* start = at_;
    if (entries >= 0 && at_ < end_ && *at_ == '[') return keptList(out, entries);
    if (entries >= 0 && at_ < end_ && *at_ == '{') return keptMap(out, entries);
    if (!value(1)) return false;
    out.append(from(start));
    return true;
  }

  bool keptList(QByteArray& out, qsizetype entries) {
    const char* start = at_;
    if (!open('[')) return false;
    qsizetype count = 0;
    const char* cutAt = at_;  // the end of the last entry kept
    if (!close(']')) {
      do {
        if (!value(2)) return false;
        if (++count <= entries) cutAt = at_;
      } while (next(']'));
      if (failed_) return false;
    }
    if (count <= entries) {
      out.append(from(start));
    } else {
      out.append(QByteArrayView(start, cutAt - start)).append(']');
    }
    return true;
  }

  bool keptMap(QByteArray& out, qsizetype entries) {
    const char* start = at_;
    if (!open('{')) return false;
    qsizetype count = 0;
    const char* cutAt = at_;
    // The first entries' keys, as UTF-8: a later entry naming one of them
    // again would change the value the whole map gives it.
    QList<QByteArray> decodedKeys;
    decodedKeys.reserve(entries + 1);
    QSet<QByteArrayView> firstKeys;
    firstKeys.reserve(entries);
    bool cuttable = true;
    if (!close('}')) {
      do {
        const std::optional<RawText> key = text();
        if (!key || !open(':') || !value(2)) return false;
        ++count;
        if (cuttable) cuttable = unrepeated(*key, count <= entries, firstKeys, decodedKeys);
        if (count <= entries) cutAt = at_;
      } while (next('}'));
      if (failed_) return false;
    }
    if (count <= entries) {
      out.append(from(start));
      return true;
    }
    if (!cuttable) return false;
    out.append(QByteArrayView(start, cutAt - start)).append('}');
    return true;
  }

  // Whether a map's key names none of its first entries' keys; a first
  // entry's key is added to them. A key whose escapes cannot be read is
  // taken for a repeat, which leaves the map uncut.
  static bool unrepeated(const RawText& key, bool first, QSet<QByteArrayView>& firstKeys,
                         QList<QByteArray>& decodedKeys) {
    QByteArrayView name = key.body;
    QByteArray decoded;
    if (key.escaped) {
      if (!decode(key.body, decoded)) return false;
      name = decoded;
      if (first) {
        decodedKeys.append(std::move(decoded));
        name = decodedKeys.constLast();
      }
    }
    if (firstKeys.contains(name)) return false;
    if (first) firstKeys.insert(name);
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?, short.
  bool number() {
    const char* start = at_;
    const char* p = at_;
    if (p < end_ && *p == '-') ++p;
    const char* digits = p;
    if (p < end_ && *p == '0') {
      ++p;
    } else {
      while (p < end_ && *p >= '0' && *p <= '9') ++p;
    }
    if (p == digits) return false;
    if (p < end_ && *p == '.') {
      const char* fraction = ++p;
      while (p < end_ && *p >= '0' && *p <= '9') ++p;
      if (p == fraction) return false;
    }
    if (p < end_ && ((*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E' || *p == '.')) return false;
    if (p - start > kMaxNumberLength) return false;
    at_ = p;
    return true;
  }

  // A text: well-formed UTF-8 (control characters too, as the general
  // reading takes them), escapes among
  // \" \\ \/ \b \f \n \r \t and \u with four hex digits.
  std::optional<RawText> text() {
    if (!open('"')) return std::nullopt;
    RawText t;
    const char* start = at_;
    while (at_ < end_) {
      // Names are nearly all plain ASCII: eight bytes at a time while none
      // of them ends the text or needs a closer look.
      at_ = plainRun(at_, end_);
      if (at_ >= end_) break;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        t.body = from(start);
        ++at_;
        return t;
      }
      if (c == '\\') {
        if (!escape()) return std::nullopt;
        t.escaped = true;
        continue;
      }
      if (!utf8Sequence()) return std::nullopt;
    }
    return std::nullopt;
  }

  // Past the plain bytes from `p`. Eight at a time: in a word read least
  // significant byte first, the lowest mark falls on the first byte that
  // needs a look (a mark above it may be false, none below it is).
  static const char* plainRun(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
      while (end - p >= 8) {
        const quint64 marks = lookMarks(p);
        if (marks != 0) return p + std::countr_zero(marks) / 8;
        p += 8;
      }
    }
    while (p < end && plainByte(static_cast<unsigned char>(*p))) ++p;
    return p;
  }

  static bool plainByte(unsigned char c) { return c < 0x80 && c != '"' && c != '\\'; }

  // The high bit of each byte among the eight at `p` that is a quote, a
  // backslash or past ASCII.
  static quint64 lookMarks(const char* p) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    const auto zeroBytes = [](quint64 v) { return (v - kOnes) & ~v & kHighs; };
    return (w & kHighs) | zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\'));
  }

  bool escape() {
    if (end_ - at_ < 2) return false;
    switch (at_[1]) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't': at_ += 2; return true;
      case 'u':
        if (end_ - at_ < 6) return false;
        for (int i = 2; i < 6; ++i) {
          if (hexDigit(at_[i]) < 0) return false;
        }
        at_ += 6;
        return true;
      default: return false;
    }
  }

  // One well-formed sequence of two to four bytes: no overlong form, no
  // surrogate, nothing past U+10FFFF.
  bool utf8Sequence() {
    const auto b0 = static_cast<unsigned char>(at_[0]);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - at_ < length) return false;
    const auto b1 = static_cast<unsigned char>(at_[1]);
    if (b1 < low || b1 > high) return false;
    for (int i = 2; i < length; ++i) {
      const auto b = static_cast<unsigned char>(at_[i]);
      if (b < 0x80 || b > 0xBF) return false;
    }
    at_ += length;
    return true;
  }

  // A text's body (checked already) with its escapes read, as UTF-8; false
  // for a \u that is half of a surrogate pair but not paired.
  static bool decode(QByteArrayView body, QByteArray& out) {
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
      if (body[i] != '\\') {
        out.append(body[i]);
        continue;
      }
      const char e = body[++i];
      if (e != 'u') {
        const char plain = e == 'b' ? '\b' : e == 'f' ? '\f' : e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        out.append(plain);
        continue;
      }
      char32_t unit = unitAt(body, i + 1);
      i += 4;
      if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (i + 6 >= body.size() || body[i + 1] != '\\' || body[i + 2] != 'u') return false;
        const char32_t second = unitAt(body, i + 3);
        if (second < 0xDC00 || second > 0xDFFF) return false;
        unit = 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00);
        i += 6;
      }
      appendUtf8(out, unit);
    }
    return true;
  }

  static char32_t unitAt(QByteArrayView body, qsizetype at) {
    char32_t unit = 0;
    for (qsizetype k = at; k < at + 4; ++k) unit = (unit << 4) | char32_t(hexDigit(body[k]));
    return unit;
  }
};

}  // namespace

std::optional<QByteArray> keptMembersText(QByteArrayView text, const std::vector<KeptMember>& kept) {
  return Scanner(text).cut(kept);
}

}  // namespace tavrune::json
