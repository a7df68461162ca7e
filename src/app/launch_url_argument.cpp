#include "app/launch_url_argument.h"

namespace tavrune {

QUrl launchUrlFromArguments(const QStringList& arguments) {
  // The first argument is the program itself.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments.at(i);
    if (arg.startsWith(QLatin1String("--"))) {
      // Every option of the client takes a value; "--flag=value" keeps it inside.
      if (!arg.contains(QLatin1Char('='))) ++i;
      continue;
    }
    const QUrl url(arg, QUrl::StrictMode);
    if (!url.isValid()) continue;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("tavrune") || scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
      return url;
    }
  }
  return QUrl();
}

}  // namespace tavrune
