#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

namespace tavrune {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  qint64 atMs = 0;
  LogLevel level = LogLevel::Debug;
  QString message;
};

// The one app logger. Keeps the last lines in a ring buffer (the in-app log
// viewer and the crash breadcrumbs read it) and fans every entry out to the
// listeners. Callers must mask secrets before logging; maskSecrets() helps.
class AppLogger : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultCapacity = 500;

  explicit AppLogger(int capacity = kDefaultCapacity, QObject* parent = nullptr);

  static AppLogger& instance();

  void log(LogLevel level, const QString& message);
  void d(const QString& message) { log(LogLevel::Debug, message); }
  void i(const QString& message) { log(LogLevel::Info, message); }
  void w(const QString& message) { log(LogLevel::Warning, message); }
  void e(const QString& message) { log(LogLevel::Error, message); }

  // Entries below this level are dropped (not stored, not forwarded).
  void setMinimumLevel(LogLevel level) { minimum_ = level; }
  // Mirror to stderr (on in the running client, off in tests).
  void setEcho(bool echo) { echo_ = echo; }

  QList<LogEntry> lines() const;
  QStringList formattedLines() const;
  void clear();

  static QString levelName(LogLevel level);
  static QString format(const LogEntry& entry);

 Q_SIGNALS:
  void entryAdded(const tavrune::LogEntry& entry);

 private:
  int capacity_;
  LogLevel minimum_ = LogLevel::Debug;
  bool echo_ = false;
  std::deque<LogEntry> ring_;
};

// Hides secrets in a text that is about to be logged: JSON members (texts,
// numbers and lists), header lines and query parameters whose names are those
// of passwords, tokens, codes or verifiers, and every "Bearer ..." value.
QString maskSecrets(const QString& text);

// True for a member or header name whose value must never reach the log;
// compared exactly, ignoring case, "_" and "-".
bool isSecretKey(const QString& name);

}  // namespace tavrune
