/*
 * Answers the desktop client's housekeeping requests with fixed replies and prints a line for each
 * arrival. The handlers keep no state and store nothing they receive, so the order of requests
 * does not matter. They are registered with service.on and use no signed-in user.
 */
#include "demo_data.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Flushed after each line, since stdout to a pipe or file is usually buffered and arrivals would
// show up late.
void logDesktopArrival(const QString& line) {
  std::printf("[desktop] %s\n", qPrintable(line));
  std::fflush(stdout);
}

// What the desktop layer talks to: the version verdict and the seen report,
// the update feed (this build is the newest, so nothing is downloaded),
// crash reports and dumps, and analytics batches. Each arrival is printed.
void installDesktopDemo(testing::FakeService& service, const DemoAccount&) {
  service.on("GET", "/client/version", [](const RecordedRequest&) {
    logDesktopArrival(QStringLiteral("version check"));
    return FakeReply::json(QJsonObject{{"min", "1.0.0"},
                                       {"current", "1.0.0+1"},
                                       {"installerUrl", "https://tavrune.app/download/Tavrune-Setup.exe"},
                                       {"turnstileSitekey", ""},
                                       {"googleClientId", ""},
                                       {"maintenance", ""},
                                       {"maintenanceBlocking", false}});
  });
  service.on("POST", "/client/seen", [](const RecordedRequest& r) {
    const QJsonObject body = r.jsonObject();
    logDesktopArrival(QStringLiteral("seen %1 on %2").arg(bodyText(body, "version"), bodyText(body, "platform")));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("GET", "/download/appcast.xml", [](const RecordedRequest&) {
    logDesktopArrival(QStringLiteral("update feed read"));
    return FakeReply::raw(
        "<?xml version=\"1.0\"?><rss xmlns:t=\"urn:tavrune:update\"><channel><title>Tavrune</title>"
        "<item><title>1.0.0+1</title><enclosure url=\"https://tavrune.app/download/Tavrune-Setup.exe\" "
        "t:version=\"1.0.0+1\" t:signature=\"\" type=\"application/octet-stream\"/></item></channel></rss>",
        200, "application/xml");
  });
  service.on("POST", "/client/error", [](const RecordedRequest& r) {
    const QJsonObject body = r.jsonObject();
    // Breadcrumbs come as one text with a line each, so the count is the line breaks plus one:
    // "a\nb" is 2. Empty text is handled apart, as it would otherwise count as 1.
    const int crumbs = bodyText(body, "breadcrumbs").isEmpty() ? 0
                                                                 : int(bodyText(body, "breadcrumbs").count(QLatin1Char('\n'))) + 1;
    logDesktopArrival(QStringLiteral("crash report (%1) from \"%2\": %3 [%4 breadcrumbs]")
                          .arg(bodyText(body, "source"), bodyText(body, "username"),
                               bodyText(body, "message").left(160))
                          .arg(crumbs));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/client/error/minidump", [](const RecordedRequest& r) {
    // Only the size is printed; the dump itself is not read or kept.
    logDesktopArrival(QStringLiteral("crash dump upload, %1 bytes").arg(r.body.size()));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/analytics/collect", [](const RecordedRequest& r) {
    QStringList names;
    // A body without "events" reads as an empty array and is logged as a batch of 0, still
    // answered with ok. An event without a name counts too, with an empty name in the list.
    for (const QJsonValue& e : r.jsonObject().value("events").toArray()) {
      names << e.toObject().value("name").toString();
    }
    logDesktopArrival(QStringLiteral("analytics batch of %1: %2").arg(names.size()).arg(names.join(QStringLiteral(", "))));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

// Building this object adds the installer to the registry; the routes appear only when
// installDemoData runs it.
const DemoRegistration kDesktopDemoRegistration("desktop", &installDesktopDemo);

}  // namespace

}  // namespace tavrune::devservice
