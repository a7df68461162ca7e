/*
 * Decides which addresses the client talks to and which URLs count as its own. resolve starts from
 * the built-in defaults and lays environment variables and then arguments over them; setAddresses
 * makes a set current for the process. The URL checks read that current set on every call, so a
 * later setAddresses changes their answers. They share isHttpAddress, which accepts only an
 * absolute http or https URL with a host.
 */
#include "core/server/server_config.h"

#include <QUrl>

namespace tavrune {

namespace {

// Paths are appended with their own leading slash, so a base must not end in one.
QString withoutTrailingSlash(QString s) {
  while (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

bool isHttpAddress(const QString& s) {
  const QUrl url(s, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

ServiceAddresses& current() {
  static ServiceAddresses a = ServiceAddresses::defaults();
  return a;
}

// "Pay.example, ,b.example" gives "pay.example" and "b.example". Lower case is what
// isPaymentAddress compares with.
QStringList hostList(const QString& text) {
  QStringList hosts;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString host = part.trimmed().toLower();
    if (!host.isEmpty()) hosts.append(host);
  }
  return hosts;
}

// A port that is not written counts as -1, not as the scheme's default, so an https address with
// ":443" and one without it are different origins here.
bool sameOrigin(const QUrl& url, const QString& base) {
  const QUrl own(base);
  return url.scheme().compare(own.scheme(), Qt::CaseInsensitive) == 0 &&
         url.host().compare(own.host(), Qt::CaseInsensitive) == 0 && url.port(-1) == own.port(-1);
}

}  // namespace

ServiceAddresses ServiceAddresses::defaults() {
  return {withoutTrailingSlash(QStringLiteral(TAVRUNE_DEFAULT_API_BASE)),
          withoutTrailingSlash(QStringLiteral(TAVRUNE_DEFAULT_FILES_BASE)),
          withoutTrailingSlash(QStringLiteral(TAVRUNE_DEFAULT_WEB_BASE)), QStringList()};
}

ServiceAddresses ServiceAddresses::resolve(const QStringList& arguments,
                                           const std::function<QString(const char*)>& env) {
  ServiceAddresses a = defaults();
  struct Slot {
    QString flag;
    const char* variable;
    QString* target;
  };
  const Slot entries[] = {{QStringLiteral("--api-base"), "TAVRUNE_API_BASE", &a.apiBase},
                        {QStringLiteral("--files-base"), "TAVRUNE_FILES_BASE", &a.filesBase},
                        {QStringLiteral("--web-base"), "TAVRUNE_WEB_BASE", &a.webBase}};
  for (const auto& slot : entries) {
    QString value = env ? env(slot.variable) : QString();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
      const QString& arg = arguments.at(i);
      // The last occurrence on the command line wins and replaces the environment value.
      if (arg == slot.flag && i + 1 < arguments.size()) value = arguments.at(i + 1);
      else if (arg.startsWith(slot.flag + QLatin1Char('='))) value = arg.mid(slot.flag.size() + 1);
    }
    // Only the final value is tested. An argument that is no http address leaves the default in
    // place, even where the variable held a usable one.
    if (!value.isEmpty() && isHttpAddress(value)) *slot.target = withoutTrailingSlash(value);
  }
  QString payment = env ? env("TAVRUNE_PAYMENT_HOSTS") : QString();
  // Same precedence as above; 16 is the length of "--payment-hosts=".
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments.at(i);
    if (arg == QLatin1String("--payment-hosts") && i + 1 < arguments.size()) payment = arguments.at(i + 1);
    else if (arg.startsWith(QLatin1String("--payment-hosts="))) payment = arg.mid(16);
  }
  if (!payment.isEmpty()) a.paymentHosts = hostList(payment);
  return a;
}

const ServiceAddresses& ServerConfig::addresses() { return current(); }

void ServerConfig::setAddresses(ServiceAddresses addresses) { current() = std::move(addresses); }

// "a.png" and "/a.png" give the same file-host URL. A full URL outside the service gives an empty
// text, which callers must be ready for.
QString ServerConfig::fileUrl(const QString& pathOrUrl) {
  if (pathOrUrl.isEmpty()) return pathOrUrl;
  if (!isHttpAddress(pathOrUrl)) {
    // A path on the file host; a text merely starting with "http" is one too.
    return pathOrUrl.startsWith(QLatin1Char('/')) ? filesBase() + pathOrUrl : filesBase() + QLatin1Char('/') + pathOrUrl;
  }
  // A stored address elsewhere would send every viewer's address to that host.
  return isServiceAddress(pathOrUrl) ? pathOrUrl : QString();
}

// The web base does not count here, unlike in isPaymentAddress.
bool ServerConfig::isServiceAddress(const QString& url) {
  if (!isHttpAddress(url)) return false;
  const QUrl parsed(url);
  return sameOrigin(parsed, apiBase()) || sameOrigin(parsed, filesBase());
}

bool ServerConfig::isPaymentAddress(const QString& url) {
  if (!isHttpAddress(url)) return false;
  const QUrl parsed(url, QUrl::StrictMode);
  if (sameOrigin(parsed, apiBase()) || sameOrigin(parsed, webBase())) return true;
  // Listed hosts need https and match by whole name, so a subdomain must be listed itself. Their
  // port is not looked at.
  return parsed.scheme() == QLatin1String("https") && addresses().paymentHosts.contains(parsed.host().toLower());
}

}  // namespace tavrune
