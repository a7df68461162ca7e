#pragma once

#include <QtGlobal>

namespace tavrune {

// Numbers requests that may overlap so that only a reply newer than the one
// shown is applied: a slow reply to an older request arrives after a newer
// one and would otherwise bring back what the newer one already replaced.
class ReplyOrder {
 public:
  // The number of a request about to go out.
  quint64 issue() { return ++issued_; }
  // Whether the reply to request `number` is newer than the one shown; it
  // becomes the one shown when it is.
  bool take(quint64 number) {
    if (number <= shown_) return false;
    shown_ = number;
    return true;
  }

 private:
  quint64 issued_ = 0;
  quint64 shown_ = 0;
};

}  // namespace tavrune
