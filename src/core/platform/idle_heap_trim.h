#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace tavrune {

class Clock;
class Timer;

// Gives the allocator's free pages back to the system once a burst of work
// has been quiet for a moment. glibc keeps what was freed in the middle of
// its heap for reuse; after paging through a long history (each page parsed,
// folded into the list's compact records, the parse dropped) that is
// megabytes held for nothing. Trimming walks the free lists, so it waits for
// the burst to end instead of running with every page.
class IdleHeapTrim : public QObject {
  Q_OBJECT
 public:
  // How long the work must have been quiet.
  static constexpr qint64 kQuietMs = 2000;

  explicit IdleHeapTrim(Clock& clock, std::function<void()> trim = &trimNow, QObject* parent = nullptr);

  // After this burst: trims kQuietMs after the last call.
  void request();

  // The process's.
  static IdleHeapTrim& instance();

  // Hands the free pages of every arena back at once.
  static void trimNow();

 private:
  Clock& clock_;
  std::function<void()> trim_;
  QPointer<Timer> timer_;
  qint64 lastRequestMs_ = 0;
};

}  // namespace tavrune
