#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_page.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/load_failed_view.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

AdminListPage::AdminListPage(QString guildId, bool embedded, QString titleKey, QWidget* parent)
    : QWidget(parent), guildId_(std::move(guildId)), embedded_(embedded), titleKey_(std::move(titleKey)) {
  setAutoFillBackground(!embedded_);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
}

QToolButton* AdminListPage::addTitleAction(const QString& objectName, const QString& glyph, const QString& tipKey,
                                           std::function<void()> onTap) {
  auto* button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  const QColor colour = embedded_ ? currentTheme().brand : currentTheme().appBarForeground;
  button->setIcon(materialIcon(glyph, colour, 22));
  button->setIconSize(QSize(22, 22));
  button->setCursor(Qt::PointingHandCursor);
  setPlainToolTip(button, t(tipKey));
  connect(button, &QToolButton::clicked, this, std::move(onTap));
  actions_.append(button);
  return button;
}

void AdminListPage::start() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("admin_list_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (embedded_) {
    auto* framed = embeddedSettingsBody(actions_, scroll_, this);
    framed->layout()->setContentsMargins(4, 0, 4, 0);
    column->addWidget(framed, 1);
  } else {
    QWidget* bar = pushedPageBar(t(titleKey_), this, [this] { Q_EMIT backRequested(); });
    for (QWidget* action : actions_) bar->layout()->addWidget(action);
    column->addWidget(bar);
    column->addWidget(scroll_, 1);
  }
  redraw();
  reload();
}

void AdminListPage::redraw() {
  if (!scroll_) return;
  const int kept = scroll_->verticalScrollBar()->value();
  auto* host = new QWidget;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(embedded_ ? 0 : 16, 8, embedded_ ? 0 : 16, 16);
  column->setSpacing(0);
  if (loading_) {
    auto* spinner = new Spinner(32, host);
    spinner->setObjectName(QStringLiteral("admin_list_spinner"));
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
  } else if (failed_ && showsLoadFailure()) {
    column->addWidget(loadFailedView([this] { reload(); }, host), 1);
  } else {
    column->addWidget(buildBody(host), 1);
  }
  scroll_->setWidget(host);
  scroll_->verticalScrollBar()->setValue(kept);
}

void AdminListPage::reload() {
  auto run = [](QPointer<AdminListPage> page, QCoro::Task<bool> read) -> QCoro::Task<> {
    bool ok = false;
    try {
      ok = co_await read;
    } catch (...) {
      // A reply that cannot be read is a failed read.
    }
    if (!page) co_return;
    page->loading_ = false;
    page->failed_ = !ok;
    page->redraw();
  };
  run(QPointer<AdminListPage>(this), readList());
}

void AdminListPage::writeThenReload(QCoro::Task<bool> send) {
  auto run = [](QPointer<AdminListPage> page, QCoro::Task<bool> send) -> QCoro::Task<> {
    const bool ok = co_await send;
    if (!page) co_return;
    if (!ok) page->snack(QStringLiteral("error_short"));
    page->reload();
  };
  run(QPointer<AdminListPage>(this), std::move(send));
}

void AdminListPage::confirmedDelete(std::function<QCoro::Task<bool>()> send) {
  auto run = [](QPointer<AdminListPage> page, std::function<QCoro::Task<bool>()> send) -> QCoro::Task<> {
    QCoro::Task<bool> asking = confirmAction(page, t(QStringLiteral("delete")) + QLatin1Char('?'));
    const bool confirmed = co_await asking;
    if (!page || !confirmed) co_return;
    page->writeThenReload(send());
  };
  run(QPointer<AdminListPage>(this), std::move(send));
}

void AdminListPage::snack(const QString& key) { snackText(t(key)); }

void AdminListPage::snackText(const QString& text) {
  if (isVisible()) showSnack(this, text);
}

QWidget* AdminListPage::emptyListBody(const QString& textKey, const QString& objectName, QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* empty = plainLabel(t(textKey), body);
  empty->setObjectName(objectName);
  empty->setAlignment(Qt::AlignCenter);
  setTextColor(empty, currentTheme().onSurfaceVariant);
  column->addStretch(1);
  column->addWidget(empty);
  column->addStretch(1);
  return body;
}

}  // namespace tavrune
