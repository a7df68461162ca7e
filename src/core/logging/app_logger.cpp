#include "core/logging/app_logger.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstdio>

namespace tavrune {

AppLogger::AppLogger(int capacity, QObject* parent) : QObject(parent), capacity_(capacity) {}

AppLogger& AppLogger::instance() {
  static AppLogger logger;
  return logger;
}

void AppLogger::log(LogLevel level, const QString& message) {
  if (static_cast<int>(level) < static_cast<int>(minimum_)) return;
  LogEntry entry{QDateTime::currentMSecsSinceEpoch(), level, message};
  ring_.push_back(entry);
  while (static_cast<int>(ring_.size()) > capacity_) ring_.pop_front();
  if (echo_) {
    const QByteArray line = format(entry).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
  }
  Q_EMIT entryAdded(entry);
}

QList<LogEntry> AppLogger::lines() const { return QList<LogEntry>(ring_.begin(), ring_.end()); }

QStringList AppLogger::formattedLines() const {
  QStringList out;
  out.reserve(static_cast<qsizetype>(ring_.size()));
  for (const auto& entry : ring_) out << format(entry);
  return out;
}

void AppLogger::clear() { ring_.clear(); }

QString AppLogger::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return QStringLiteral("DEBUG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARN");
    case LogLevel::Error: return QStringLiteral("ERROR");
  }
  return {};
}

QString AppLogger::format(const LogEntry& entry) {
  return QDateTime::fromMSecsSinceEpoch(entry.atMs).toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
         levelName(entry.level) + QLatin1Char(' ') + entry.message;
}

bool isSecretKey(const QString& name) {
  static const QRegularExpression re(
      QStringLiteral("pass|token|secret|code|otp|totp|verifier|authorization|cookie|captcha|"
                     "recovery|backup|pkce|apikey|api_key"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(name).hasMatch();
}

QString maskSecrets(const QString& text) {
  QString out = text;
  // "name": "value" pairs in JSON bodies.
  static const QRegularExpression jsonPair(QStringLiteral("\"([A-Za-z0-9_\\-]+)\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
  // name=value pairs in query strings and form bodies.
  static const QRegularExpression queryPair(QStringLiteral("([?&]|^)([A-Za-z0-9_\\-]+)=([^&\\s#]*)"));
  static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[^\\s\"',]+"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString result;
  qsizetype last = 0;
  auto it = jsonPair.globalMatch(out);
  while (it.hasNext()) {
    const auto m = it.next();
    if (!isSecretKey(m.captured(1))) continue;
    result += out.mid(last, m.capturedStart(2) - last);
    result += QStringLiteral("***");
    last = m.capturedEnd(2);
  }
  result += out.mid(last);
  out = result;

  result.clear();
  last = 0;
  auto qit = queryPair.globalMatch(out);
  while (qit.hasNext()) {
    const auto m = qit.next();
    if (!isSecretKey(m.captured(2))) continue;
    result += out.mid(last, m.capturedStart(3) - last);
    result += QStringLiteral("***");
    last = m.capturedEnd(3);
  }
  result += out.mid(last);
  out = result;

  out.replace(bearer, QStringLiteral("\\1***"));
  return out;
}

}  // namespace tavrune
