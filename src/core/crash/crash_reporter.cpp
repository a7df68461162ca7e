/*
 * Collects log lines as breadcrumbs and posts errors together with them, falling back to a queue
 * in the preferences when a post fails. init() must run first, since it supplies the store and the
 * log connection; it also reports an unclean previous run, then starts sending the leftover dumps
 * and queued reports. A running flag in the store links two runs: init() sets it and
 * markCleanShutdown() clears it. Coroutines that touch the reporter after a network wait first
 * check through a QPointer that it still exists.
 */
#include "core/crash/crash_reporter.h"

#include "core/app_kernel/preferences_store.h"
#include "core/crash/crash_native_io.h"
#include "core/app_kernel/prefs.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "core/update/app_version.h"

#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

namespace tavrune {

namespace {

const QString kBreadcrumbsKey = QStringLiteral("crash_breadcrumbs");
const QString kRunningKey = QStringLiteral("crash_running");
const QString kCrashQueueKey = QStringLiteral("crash_queue");
const QString kHardCrashMessage = QStringLiteral("Application did not shut down cleanly (possible native crash)");

QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

QString firstNonBlankLine(const QString& text) {
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.trimmed().isEmpty()) return line;
  }
  return QString();
}

}  // namespace

// Only ids of four or more hex digits are replaced: "Box#1a2b3" becomes "Box#<id>", while a stack
// frame number such as "#12" stays and keeps frames distinct.
QString normalizeCrashLine(const QString& line) {
  static const QRegularExpression minified(QStringLiteral("minified:\\S+"));
  static const QRegularExpression hexId(QStringLiteral("#[0-9a-fA-F]{4,}"));
  QString out = line;
  out.replace(minified, QStringLiteral("minified:<obj>"));
  out.replace(hexId, QStringLiteral("#<id>"));
  return out.trimmed();
}

CrashReporter::CrashReporter(const QUrl& apiBase, QObject* parent) : QObject(parent) {
  HttpClientOptions options;
  options.baseUrl = apiBase;
  options.connectTimeoutMs = 10'000;
  options.sendTimeoutMs = 15'000;
  options.receiveTimeoutMs = 15'000;
  http_ = buildSessionlessClient(options);
}

CrashReporter::~CrashReporter() = default;

CrashReporter& CrashReporter::instance() {
  // Allocated once and not deleted, so no destructor runs during static destruction, when other
  // statics may already be gone.
  static CrashReporter* reporter = new CrashReporter(QUrl(ServerConfig::apiBase()));
  return *reporter;
}

QCoro::Task<> CrashReporter::init() { co_await init(Prefs::store()); }

QCoro::Task<> CrashReporter::init(std::shared_ptr<PreferencesStore> store) {
  if (initialised_) co_return;
  // Set before any other work, so a second call returns at once and cannot connect the logger
  // twice.
  initialised_ = true;
  prefs_ = std::move(store);
  if (prefs_) breadcrumbs_ = prefs_->getStringList(kBreadcrumbsKey).value_or(QStringList());
  while (breadcrumbs_.size() > kMaxBreadcrumbs) breadcrumbs_.removeFirst();

  // The breadcrumb carries its own time, so the logger's stamp is left out
  // (it would also keep repeats from folding). Callers mask secrets before
  // logging; masking again keeps a slip out of the reports.
  connect(&AppLogger::instance(), &AppLogger::entryAdded, this, [this](const LogEntry& entry) {
    addBreadcrumb(maskSecrets(AppLogger::levelName(entry.level) + QLatin1Char(' ') + entry.message));
  });

  // Must be read before the flag is set below, or every start would look like a crash. At this
  // point breadcrumbs_ holds the lines restored from the previous run, so the report describes
  // that run and not this one.
  if (prefs_ && prefs_->getBool(kRunningKey).value_or(false)) {
    enqueue(payload(kHardCrashMessage, QString(), QStringLiteral("hard-crash")));
  }
  if (prefs_) prefs_->setBool(kRunningKey, true);
  writeSession();
  // Neither task is awaited: each runs up to its first suspension and then continues on its own,
  // so init() does not wait for the network. flushQueue() comes after the enqueue above and so
  // also picks up the hard-crash report.
  uploadMinidumps();
  flushQueue();
}

QString CrashReporter::currentUser() const {
  return prefs_ ? prefs_->getString(QStringLiteral("curUser")).value_or(QString()) : QString();
}

void CrashReporter::writeSession() {
  const auto folder = crashFolder();
  if (!folder) return;
  writeCrashSessionFile(*folder, QJsonObject{{QStringLiteral("app_version"), kAppVersionText},
                                             {QStringLiteral("os"), appOsText()},
                                             {QStringLiteral("username"), currentUser()},
                                             {QStringLiteral("started_at"),
                                              Clock::instance().now().toLocalTime().toString(Qt::ISODate)}});
}

QCoro::Task<> CrashReporter::uploadMinidumps() {
  const QList<NativeMinidump> dumps = collectMinidumps(crashFolder());
  QPointer<CrashReporter> self(this);
  for (const NativeMinidump& dump : dumps) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto addField = [form](const char* name, const QString& value) {
      QHttpPart part;
      part.setHeader(QNetworkRequest::ContentDispositionHeader,
                     QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
      part.setBody(value.toUtf8());
      form->append(part);
    };
    addField("appVersion", kAppVersionText);
    addField("os", appOsText());
    addField("username", currentUser());
    addField("ts", QString::number(dump.ts));
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"dump\"; filename=\"%1\"").arg(QFileInfo(dump.path).fileName()));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    file.setBody(dump.bytes);
    form->append(file);
    bool uploaded = false;
    // An exception counts as a failed upload, so one bad dump does not stop the ones after it.
    try {
      QCoro::Task<HttpResponse> posting = http_->postMultipart(QStringLiteral("/client/error/minidump"), form);
      const HttpResponse reply = co_await std::move(posting);
      uploaded = reply.status >= 200 && reply.status < 300;
    } catch (...) {
    }
    if (!self) co_return;
    // A failed upload leaves the file for the next start.
    if (uploaded) deleteMinidump(dump.path);
  }
}

QCoro::Task<> CrashReporter::report(QString error, std::optional<QString> stack, QString source) {
  const QString stackText = stack.value_or(QString());
  // Two errors are the same when the first line of the message and the first non-blank stack line
  // agree after normalising. "Bad #1a2b" with the stack line "#0 run" gives "Bad #<id>|#0 run".
  const QString fingerprint =
      normalizeCrashLine(firstLine(error)) + QLatin1Char('|') + normalizeCrashLine(firstNonBlankLine(stackText));
  const qint64 now = Clock::instance().nowMs();
  auto it = lastSent_.constFind(fingerprint);
  if (it != lastSent_.constEnd() && now - *it < kSameErrorWindowMs) co_return;
  // Stored before the send, so a repeat arriving while the first is in flight is dropped too.
  // Dropped repeats do not renew the time: after a report at 0 ms, one at 29,999 ms is dropped and
  // one at 30,000 ms goes out.
  lastSent_.insert(fingerprint, now);
  const QJsonObject body = payload(error, stackText, source);
  QPointer<CrashReporter> self(this);
  const bool sent = co_await send(body);
  if (!sent && self) self->enqueue(body);
}

QCoro::Task<> CrashReporter::markCleanShutdown() {
  // If this is not reached, the flag stays true and the next init() queues a hard-crash report.
  if (prefs_) prefs_->setBool(kRunningKey, false);
  co_return;
}

QJsonObject CrashReporter::payload(const QString& message, const QString& stack, const QString& source) const {
  const QString user = currentUser();
  return QJsonObject{{QStringLiteral("message"), message},
                     {QStringLiteral("stack"), stack},
                     {QStringLiteral("source"), source},
                     {QStringLiteral("platform"), appPlatformText()},
                     {QStringLiteral("appVersion"), kAppVersionText},
                     {QStringLiteral("os"), appOsText()},
                     {QStringLiteral("username"), user},
                     {QStringLiteral("breadcrumbs"), breadcrumbs_.join(QLatin1Char('\n'))}};
}

// Turns exceptions and statuses outside 200 to 299 alike into false, so callers need only one test
// to decide whether to keep a report.
QCoro::Task<bool> CrashReporter::send(QJsonObject body) {
  try {
    const HttpResponse reply = co_await http_->postJson(QStringLiteral("/client/error"), body);
    co_return reply.status >= 200 && reply.status < 300;
  } catch (...) {
    co_return false;
  }
}

void CrashReporter::enqueue(const QJsonObject& body) {
  // Without a store there is nowhere to keep the report, and it is dropped. With one, the oldest
  // entries give way: a 31st report pushes out the first.
  if (!prefs_) return;
  QStringList queue = prefs_->getStringList(kCrashQueueKey).value_or(QStringList());
  queue.append(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
  while (queue.size() > kMaxQueue) queue.removeFirst();
  prefs_->setStringList(kCrashQueueKey, queue);
}

QCoro::Task<> CrashReporter::flushQueue() {
  if (!prefs_) co_return;
  const QStringList queue = prefs_->getStringList(kCrashQueueKey).value_or(QStringList());
  if (queue.isEmpty()) co_return;
  QPointer<CrashReporter> self(this);
  QStringList done;
  for (const QString& entry : queue) {
    const QJsonDocument doc = QJsonDocument::fromJson(entry.toUtf8());
    if (!doc.isObject()) {
      // An entry that does not parse to a JSON object could never be sent, so it counts as done
      // and leaves the queue.
      done.append(entry);
      continue;
    }
    const bool sent = co_await send(doc.object());
    if (!self) co_return;
    // A failed entry stays stored until the next init(), and the loop still tries the ones after
    // it.
    if (sent) done.append(entry);
  }
  // Reports may have been queued (and old ones capped away) while this
  // flush waited, so the stored queue is read again and only what went out
  // is taken from it; writing back our own snapshot would lose them.
  QStringList current = prefs_->getStringList(kCrashQueueKey).value_or(QStringList());
  // Removes one copy for each entry done, so an identical report queued meanwhile survives; an
  // entry already capped away is simply not found.
  for (const QString& entry : std::as_const(done)) current.removeOne(entry);
  prefs_->setStringList(kCrashQueueKey, current);
}

void CrashReporter::addBreadcrumb(const QString& text) {
  QString line = text;
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line = line.trimmed();
  if (line.isEmpty()) return;
  line = line.left(200);
  const QString norm = normalizeCrashLine(line);
  // Repeats are folded into the last breadcrumb. The text is rebuilt from lastLine_, which has no
  // counter, so suffixes do not pile up: the third occurrence has repeats_ 2 and shows "(x3)" with
  // the time of the first. lastNorm_ starts empty, so a new run does not fold into a restored
  // line.
  if (norm == lastNorm_ && !breadcrumbs_.isEmpty()) {
    ++repeats_;
    breadcrumbs_.last() = lastLine_ + QStringLiteral(" (x%1)").arg(repeats_ + 1);
    return;
  }
  lastNorm_ = norm;
  repeats_ = 0;
  const QDateTime now = Clock::instance().now().toLocalTime();
  lastLine_ = now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + line;
  breadcrumbs_.append(lastLine_);
  while (breadcrumbs_.size() > kMaxBreadcrumbs) breadcrumbs_.removeFirst();
  const qint64 nowMs = Clock::instance().nowMs();
  // Limits writes to the store: the first line is saved at once, later ones only when more than
  // 2,000 ms have passed since the last save. Lines in between stay in memory until a later new
  // line triggers a save, so a crash can lose the latest few.
  if (lastSaveMs_ && nowMs - *lastSaveMs_ <= kBreadcrumbSaveMs) return;
  lastSaveMs_ = nowMs;
  if (prefs_) prefs_->setStringList(kBreadcrumbsKey, breadcrumbs_);
}

}  // namespace tavrune
