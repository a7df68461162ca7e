#pragma once

#include <QByteArrayView>

#include <string>

namespace tavrune::json {

// Where a reader stands in a JSON text it takes straight from the bytes, in
// the plain form the service and the client write: the white space and the
// punctuation between values, and the failure once anything else stands
// where a comma or an end belongs. The reader decides what a value may be.
class PlainJsonCursor {
 protected:
  explicit PlainJsonCursor(QByteArrayView text) : at_(text.data()), end_(text.data() + text.size()) {}

  void space() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }
  bool ahead(char c) {
    space();
    return at_ < end_ && *at_ == c;
  }
  bool open(char c) {
    if (!ahead(c)) return false;
    ++at_;
    return true;
  }
  // An empty object or list's end, right after it opened.
  bool close(char c) { return open(c); }
  // After a member or an entry: true for a comma (another follows), false at
  // the end `c`, and false with the failure marked for anything else.
  bool next(char c) {
    if (open(',')) return true;
    if (!open(c)) failed_ = true;
    return false;
  }
  // A literal (true, false, null) where it stands, taken whole.
  bool word(const char* w) {
    const qsizetype length = qsizetype(std::char_traits<char>::length(w));
    if (end_ - at_ < length || QByteArrayView(at_, length) != QByteArrayView(w, length)) return false;
    at_ += length;
    return true;
  }

  const char* at_;
  const char* end_;
  bool failed_ = false;
};

}  // namespace tavrune::json
