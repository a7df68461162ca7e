/*
 * Decides whether a link may open at once, must be confirmed first, or is refused, and carries
 * that out. Each decision rests on the link's normalised host, which is compared with the
 * service's own hosts and with a list kept in the preferences. A confirmed link may add its host
 * to that list, so later links to it skip the dialog. Whatever the route, the opening itself goes
 * through safeLaunch.
 */
#include "shared/views/outside_link.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/error/ignore_errors.h"
#include "core/server/server_config.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"
#include "shared/views/safe_launch.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QString kTrustedHostsKey = QStringLiteral("trustedLinkHosts");
// A link shown in the confirmation is cut here: its host is what matters.
constexpr int kShownLinkChars = 300;

QUrl openableUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return {};
  if (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")) return {};
  return parsed;
}

// The dialog owns the checkbox handed back through `trust`, so that pointer is good only as long
// as the dialog lives.
QDialog* buildLinkDialog(QWidget* window, const QString& url, const QString& host, QCheckBox** trust) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("outsideLinkDialog"));
  dialog->setMinimumWidth(320);
  dialog->setMaximumWidth(520);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(12);
  // The host reads left to right as one piece inside any sentence around it.
  const QString isolated = QChar(0x2066) + host + QChar(0x2069);
  auto* where = new QLabel(t(QStringLiteral("link_goes_to")).replace(QStringLiteral("{host}"), isolated), dialog);
  where->setObjectName(QStringLiteral("outsideLinkHost"));
  where->setTextFormat(Qt::PlainText);
  where->setWordWrap(true);
  QFont bold = where->font();
  bold.setBold(true);
  where->setFont(bold);
  column->addWidget(where);
  // A link of 301 characters shows its first 300 and an ellipsis; the full link is still what
  // opens.
  const QString shown = url.size() > kShownLinkChars ? url.left(kShownLinkChars) + QStringLiteral("…") : url;
  auto* address = new QLabel(shown, dialog);
  address->setObjectName(QStringLiteral("outsideLinkAddress"));
  // Link text comes from others, so markup in it must appear as typed and not be rendered.
  address->setTextFormat(Qt::PlainText);
  address->setWordWrap(true);
  // An address reads left to right in every language.
  address->setLayoutDirection(Qt::LeftToRight);
  // AlignAbsolute keeps left as the physical left; without it a right-to-left layout would mirror
  // the alignment.
  address->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(address);
  *trust = new QCheckBox(t(QStringLiteral("link_trust_host")), dialog);
  (*trust)->setObjectName(QStringLiteral("outsideLinkTrust"));
  column->addWidget(*trust);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("outsideLinkCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* open = new QPushButton(t(QStringLiteral("open_link")), dialog);
  open->setObjectName(QStringLiteral("outsideLinkOpen"));
  setButtonVariant(open, ButtonVariant::filled);
  row->addWidget(cancel);
  row->addWidget(open);
  column->addLayout(row);
  // These two connections set the result code that openOutsideLink reads after its wait.
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(open, &QPushButton::clicked, dialog, &QDialog::accept);
  // Cancel is where Enter lands: opening takes a deliberate choice.
  cancel->setDefault(true);
  cancel->setFocus();
  return dialog;
}

}  // namespace

QString outsideLinkHost(const QString& url) {
  const QUrl parsed = openableUrl(url);
  if (parsed.isEmpty()) return {};
  return parsed.host(QUrl::EncodeUnicode).toLower();
}

QStringList trustedLinkHosts() {
  // The hosts are stored as one string separated by spaces. Skipping empty parts makes an unset
  // preference an empty list, not a list holding one empty host.
  return Prefs::getString(kTrustedHostsKey).value_or(QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void trustLinkHost(const QString& host) {
  if (host.isEmpty()) return;
  QStringList hosts = trustedLinkHosts();
  // Keeps each host in the list once, however often it is confirmed.
  if (hosts.contains(host)) return;
  hosts.append(host);
  Prefs::setString(kTrustedHostsKey, hosts.join(QLatin1Char(' ')));
}

bool linkOpensWithoutAsking(const QString& url) {
  const QString host = outsideLinkHost(url);
  // False here means the link cannot be opened at all, not that it needs a confirmation;
  // openOutsideLink rules this case out beforehand.
  if (host.isEmpty()) return false;
  for (const QString& base : {ServerConfig::apiBase(), ServerConfig::filesBase(), ServerConfig::webBase()}) {
    // The configured addresses are normalised like the link's host, and the whole host must match:
    // "files.example.org" is not covered by "example.org".
    if (QUrl(base).host(QUrl::EncodeUnicode).toLower() == host) return true;
  }
  return trustedLinkHosts().contains(host);
}

QCoro::Task<bool> openOutsideLink(QWidget* context, QString url) {
  const QString host = outsideLinkHost(url);
  // What would not open anyway is not asked about.
  if (host.isEmpty()) co_return false;
  if (linkOpensWithoutAsking(url)) co_return safeLaunch(url);
  // With no widget to show the dialog over, the link is refused instead of opened unasked.
  if (!context) co_return false;
  QCheckBox* trust = nullptr;
  QDialog* dialog = buildLinkDialog(context->window(), url, host, &trust);
  QPointer<QCheckBox> trustBox(trust);
  bool trusted = false;
  // The tick is read while the dialog is being accepted, so nothing after the wait has to touch
  // the checkbox.
  QObject::connect(dialog, &QDialog::accepted, dialog, [&trusted, trustBox] { trusted = trustBox && trustBox->isChecked(); });
  const int result = co_await awaitDialog(dialog);
  // Cancelling also discards a ticked checkbox.
  if (result != QDialog::Accepted) co_return false;
  // Stored before the launch, so the choice is kept even when no browser takes the link.
  if (trusted) trustLinkHost(host);
  co_return safeLaunch(url);
}

void openOutsideLinkLater(QWidget* context, const QString& url) {
  // The widget and the link are passed as parameters, not captured: a coroutine keeps its
  // parameters in its own frame, while captures would vanish with this temporary lambda.
  ignoreErrors([](QPointer<QWidget> where, QString link) -> QCoro::Task<> {
    QCoro::Task<bool> opening = openOutsideLink(where, std::move(link));
    co_await std::move(opening);
  }(context, url));
}

}  // namespace tavrune
