#include "core/logging/app_logger.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <functional>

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

namespace {

// Names compared without case, "_" or "-": "backup_codes", "backupCodes" and
// "x-refresh-token" are spelled several ways on the wire and in headers.
QString normalizedFieldName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    if (c != QLatin1Char('_') && c != QLatin1Char('-')) out.append(c.toLower());
  }
  return out;
}

// Exact names only: a pattern such as "code" would also hide "countryCode"
// and "errorCode" while the real secrets' spellings still slipped through.
const QSet<QString>& secretFieldNames() {
  static const QSet<QString> names = [] {
    QSet<QString> set;
    for (const char* n :
         {"password", "pass", "passwd", "oldpassword", "newpassword", "currentpassword", "token", "accesstoken",
          "refreshtoken", "xrefreshtoken", "idtoken", "authtoken", "sessiontoken", "curtoken", "captchatoken",
          "captcha", "secret", "clientsecret", "code", "otp", "totp", "totpcode", "twofacode", "mfacode",
          "resetcode", "verificationcode", "recoverycode", "recoverycodes", "backupcode", "backupcodes",
          "codeverifier", "verifier", "pkce", "authorization", "proxyauthorization", "cookie", "setcookie",
          "apikey", "xapikey"}) {
      set.insert(QString::fromLatin1(n));
    }
    return set;
  }();
  return names;
}

// Replaces capture `group` of every match whose capture `nameGroup` is a
// secret name.
QString maskMatches(const QString& text, const QRegularExpression& re, int nameGroup, int group,
                    const std::function<QString(const QRegularExpressionMatch&)>& replacement) {
  QString result;
  qsizetype last = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    if (!isSecretKey(m.captured(nameGroup))) continue;
    result += text.mid(last, m.capturedStart(group) - last);
    result += replacement(m);
    last = m.capturedEnd(group);
  }
  result += text.mid(last);
  return result;
}

QString hiddenValue(const QRegularExpressionMatch&) { return QStringLiteral("***"); }

// "Bearer xyz" keeps its scheme so a log still shows which kind was sent.
QString hiddenCredentials(const QRegularExpressionMatch& m) {
  static const QRegularExpression scheme(QStringLiteral("^(Bearer|Basic|Digest|Token)\\s+\\S"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString value = m.captured(3);
  const auto s = scheme.match(value);
  if (s.hasMatch()) return s.captured(1) + QStringLiteral(" ***");
  return QStringLiteral("***");
}

}  // namespace

bool isSecretKey(const QString& name) { return secretFieldNames().contains(normalizedFieldName(name)); }

QString maskSecrets(const QString& text) {
  // "name": value in JSON: a text, a number, true/false/null or a flat list.
  static const QRegularExpression jsonMember(QStringLiteral(
      "\"([A-Za-z0-9_\\-]+)\"\\s*:\\s*(\"(?:[^\"\\\\]|\\\\.)*\"|\\[[^\\[\\]]*\\]|-?[0-9][0-9.eE+\\-]*|true|false|null)"));
  // Header lines: "name: value" up to the end of the line.
  static const QRegularExpression headerLine(
      QStringLiteral("(^|[\\r\\n])[ \\t]*([A-Za-z][A-Za-z0-9_\\-]*)[ \\t]*:[ \\t]*([^\\r\\n]*)"));
  // name=value in query strings and form bodies.
  static const QRegularExpression queryPair(QStringLiteral("([?&]|^)([A-Za-z0-9_\\-]+)=([^&\\s#]*)"));
  static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[^\\s\"',]+"),
                                         QRegularExpression::CaseInsensitiveOption);

  QString out = maskMatches(text, jsonMember, 1, 2, [](const QRegularExpressionMatch& m) {
    const QString value = m.captured(2);
    if (value == QLatin1String("null") || value == QLatin1String("true") || value == QLatin1String("false")) {
      return value;
    }
    if (value.startsWith(QLatin1Char('['))) return QStringLiteral("[\"***\"]");
    return QStringLiteral("\"***\"");
  });
  out = maskMatches(out, headerLine, 2, 3, hiddenCredentials);
  out = maskMatches(out, queryPair, 2, 3, hiddenValue);
  out.replace(bearer, QStringLiteral("\\1***"));
  return out;
}

}  // namespace tavrune
