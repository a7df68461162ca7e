#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrune {

// Links that others put in front of the user (a bot's button or support
// page, a message) can name one site and lead to another. Such a link opens
// only after a small confirmation that shows its host, unless the host is the
// service's own or the user chose to trust it.

// The host a link leads to as it is shown, in its ASCII form so a look-alike
// letter cannot pass for another; "" for what safeLaunch would not open.
QString outsideLinkHost(const QString& url);

// The hosts the user chose to trust, kept in the preference "trustedLinkHosts".
QStringList trustedLinkHosts();
void trustLinkHost(const QString& host);

// Whether the link opens without asking: on the service's own hosts or a
// trusted one.
bool linkOpensWithoutAsking(const QString& url);

// Opens the link, after the confirmation where one is due. Completes with
// whether it went to the browser.
QCoro::Task<bool> openOutsideLink(QWidget* context, QString url);

// openOutsideLink for a click handler that does not wait.
void openOutsideLinkLater(QWidget* context, const QString& url);

}  // namespace tavrune
