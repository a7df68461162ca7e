#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tavrune {

// The three service addresses: build settings with run-time overrides
// (--api-base/--files-base/--web-base, then TAVRUNE_API_BASE/TAVRUNE_FILES_BASE/
// TAVRUNE_WEB_BASE). A flag wins over the environment.
struct ServiceAddresses {
  QString apiBase;
  QString filesBase;
  QString webBase;
  // The payment provider's hosts that checkout and gift links may lead to
  // (--payment-hosts / TAVRUNE_PAYMENT_HOSTS, comma-separated; none by
  // default). The service's own hosts need no naming.
  QStringList paymentHosts;

  static ServiceAddresses defaults();
  // Applies overrides from the command line and the environment. Values that
  // are not absolute http(s) addresses are ignored (with the default kept).
  static ServiceAddresses resolve(const QStringList& arguments,
                                  const std::function<QString(const char*)>& env);
};

// The process-wide addresses and the file host helper.
class ServerConfig {
 public:
  static const ServiceAddresses& addresses();
  static void setAddresses(ServiceAddresses addresses);

  static QString apiBase() { return addresses().apiBase; }
  static QString filesBase() { return addresses().filesBase; }
  static QString webBase() { return addresses().webBase; }

  // A stored path to a loadable address: a path goes under the file host, an
  // absolute address only when it is on the API or file host ("" otherwise).
  static QString fileUrl(const QString& pathOrUrl);

  // An http(s) address on the API or file host (scheme, host and port alike):
  // what the media player may open.
  static bool isServiceAddress(const QString& url);
  // A payment page the service may send the user to: an https address on a
  // payment host of the settings, or an address of the service's own API or
  // web host.
  static bool isPaymentAddress(const QString& url);
};

}  // namespace tavrune
