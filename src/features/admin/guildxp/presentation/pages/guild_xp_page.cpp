#include "features/admin/guildxp/presentation/pages/guild_xp_page.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "features/admin/guildxp/domain/guild_xp_rules.h"
#include "features/admin/roles/domain/usecases/roles_usecases.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/views/load_failed_view.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

QLabel* guildXpMuted(const QString& text, QWidget* parent, int pointSize = 0) {
  auto* label = plainLabel(text, parent);
  setTextColor(label, currentTheme().onSurfaceVariant);
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  return label;
}

QString levelText(const QJsonValue& level) {
  return t(QStringLiteral("gx_level")) + QLatin1Char(' ') + QString::number(level.toInteger());
}

}  // namespace

GuildXpPage::GuildXpPage(QString guildId, bool manage, std::shared_ptr<HttpClient> http,
                         std::shared_ptr<GetRoles> getRoles, QWidget* parent)
    : QWidget(parent),
      guildId_(std::move(guildId)),
      manage_(manage),
      http_(std::move(http)),
      getRoles_(std::move(getRoles)) {
  setObjectName(QStringLiteral("guild_xp_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = pushedPageBar(t(QStringLiteral("guild_xp_title")), this, [this] { Q_EMIT backRequested(); });
  if (manage_) {
    QToolButton* add = shellIconButton(QStringLiteral("add_moderator"), t(QStringLiteral("gx_add_role")), bar, 22,
                                       currentTheme().appBarForeground);
    add->setObjectName(QStringLiteral("gx_add_role"));
    connect(add, &QToolButton::clicked, this, &GuildXpPage::addLevelRole);
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) row->addWidget(add);
  }
  column->addWidget(bar);
  auto* list = new QWidget(this);
  list_ = new QVBoxLayout(list);
  list_->setContentsMargins(16, 12, 16, 16);
  list_->setSpacing(6);
  column->addWidget(paneListScroll(QStringLiteral("gx_scroll"), list, this), 1);
  redraw();
  load();
}

void GuildXpPage::load() {
  auto run = [](QPointer<GuildXpPage> page, std::shared_ptr<HttpClient> http, std::shared_ptr<GetRoles> getRoles,
                QString guildId, bool manage) -> QCoro::Task<> {
    const QUrlQuery query{{QStringLiteral("guildId"), guildId}};
    std::optional<QList<QJsonObject>> rows;
    bool failed = false;
    try {
      QCoro::Task<QList<QJsonObject>> request = dioGetList(*http, QStringLiteral("/guilds/xp"), QStringLiteral("rows"), query);
      rows = co_await request;
    } catch (const NetworkException&) {
      // No reply: the rows it has stay, without a word.
    } catch (const ServerException&) {
      failed = true;
    } catch (const JsonTypeError&) {
      failed = true;
    }
    if (rows && manage) {
      // The managing lists are extras: a refusal keeps what was shown.
      try {
        QCoro::Task<QList<QJsonObject>> request =
            dioGetList(*http, QStringLiteral("/guilds/xp/roles"), QStringLiteral("levelRoles"), query);
        const QList<QJsonObject> levelRoles = co_await request;
        if (!page) co_return;
        page->levelRoles_ = levelRoles;
        QCoro::Task<Result<QList<Role>>> rolesRequest = getRoles->call(guildId);
        const Result<QList<Role>> roles = co_await rolesRequest;
        if (!page) co_return;
        page->roles_ = roles.isRight() ? roles.value() : QList<Role>{};
      } catch (const std::exception&) {
      }
    }
    if (!page) co_return;
    if (rows) page->rows_ = *rows;
    page->failed_ = failed;
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<GuildXpPage>(this), http_, getRoles_, guildId_, manage_);
}

void GuildXpPage::addLevelRole() {
  if (roles_.isEmpty()) return;
  auto run = [](QPointer<GuildXpPage> page) -> QCoro::Task<> {
    auto* dialog = new QDialog(page);
    dialog->setObjectName(QStringLiteral("gx_add_dialog"));
    auto* column = new QVBoxLayout(dialog);
    addDialogTitle(dialog, column, t(QStringLiteral("gx_add_role")));
    auto* level = new QLineEdit(dialog);
    level->setObjectName(QStringLiteral("gx_reach"));
    level->setPlaceholderText(t(QStringLiteral("gx_reach")));
    level->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(level);
    auto* role = new QComboBox(dialog);
    role->setObjectName(QStringLiteral("gx_role"));
    for (const Role& r : page->roles_) role->addItem(r.name, r.id);
    column->addWidget(role);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
    setButtonVariant(cancel, ButtonVariant::text);
    QPushButton* send = buttons->addButton(t(QStringLiteral("gift_send")), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("gx_send"));
    setButtonVariant(send, ButtonVariant::filled);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    QCoro::Task<int> shown = awaitDialog(dialog);
    const int answer = co_await shown;
    // The dialog is the page's child: gone with it.
    if (!page || answer != QDialog::Accepted) co_return;
    const std::optional<int> reach = parseLevelToReach(level->text());
    const qint64 roleId = role->currentData().toLongLong();
    if (!reach) co_return;
    page->writeThenReload(QStringLiteral("/guilds/xp/roles"), QJsonObject{{QStringLiteral("guildId"), page->guildId_},
                                                                          {QStringLiteral("level"), *reach},
                                                                          {QStringLiteral("roleId"), QString::number(roleId)}});
  };
  run(QPointer<GuildXpPage>(this));
}

void GuildXpPage::removeLevelRole(int level) {
  writeThenReload(QStringLiteral("/guilds/xp/roles/delete"),
                  QJsonObject{{QStringLiteral("guildId"), guildId_}, {QStringLiteral("level"), level}});
}

void GuildXpPage::writeThenReload(QString path, QJsonObject body) {
  auto run = [](QPointer<GuildXpPage> page, std::shared_ptr<HttpClient> http, QString path,
                QJsonObject body) -> QCoro::Task<> {
    int status = 0;
    try {
      QCoro::Task<PostJsonResult> request = dioPostJson(*http, path, body);
      status = (co_await request).status;
    } catch (const TransportError&) {
    }
    if (!page) co_return;
    // A refused change is said, not left to be read from an unchanged list.
    if (status < 200 || status >= 300) {
      showSnack(page, t(QStringLiteral("error_short")));
      co_return;
    }
    page->load();
  };
  run(QPointer<GuildXpPage>(this), http_, std::move(path), std::move(body));
}

QWidget* GuildXpPage::levelRoleCard(const QJsonObject& levelRole, QWidget* host) {
  auto* card = new QFrame(host);
  card->setObjectName(QStringLiteral("gx_level_role"));
  card->setAutoFillBackground(true);
  QPalette cp = card->palette();
  cp.setColor(QPalette::Window, currentTheme().surface);
  card->setPalette(cp);
  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(12, 4, 4, 4);
  auto* level = plainLabel(levelText(levelRole.value(QStringLiteral("level"))), card);
  level->setObjectName(QStringLiteral("gx_level_role_level"));
  QFont bold = level->font();
  bold.setBold(true);
  level->setFont(bold);
  setTextColor(level, kBrand());
  line->addWidget(level);
  auto* role = new ElidedLabel(QStringLiteral("→ ") + levelRoleName(levelRole), card);
  role->setObjectName(QStringLiteral("gx_level_role_name"));
  line->addWidget(role, 1);
  QToolButton* remove = shellIconButton(QStringLiteral("close"), t(QStringLiteral("remove")), card, 18);
  remove->setObjectName(QStringLiteral("gx_level_role_remove"));
  const int value = levelRole.value(QStringLiteral("level")).toInt();
  connect(remove, &QToolButton::clicked, this, [this, value] { removeLevelRole(value); });
  line->addWidget(remove);
  return card;
}

QWidget* GuildXpPage::rankRow(int position, const QJsonObject& row, QWidget* host) {
  auto* box = new QWidget(host);
  box->setObjectName(QStringLiteral("gx_row"));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(8, 6, 8, 6);
  line->setSpacing(10);
  auto* mark = plainLabel(guildXpPlaceMark(position), box);
  mark->setObjectName(QStringLiteral("gx_row_mark"));
  mark->setMinimumWidth(28);
  mark->setAlignment(Qt::AlignCenter);
  line->addWidget(mark);
  auto* name = new ElidedLabel(row.value(QStringLiteral("username")).toVariant().toString(), box);
  name->setObjectName(QStringLiteral("gx_row_name"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  line->addWidget(name, 1);
  auto* xp = guildXpMuted(QString::number(row.value(QStringLiteral("xp")).toInteger()) + QStringLiteral(" XP"), box, 9);
  xp->setObjectName(QStringLiteral("gx_row_xp"));
  line->addWidget(xp);
  auto* badge = plainLabel(levelText(row.value(QStringLiteral("level"))), box);
  badge->setObjectName(QStringLiteral("gx_row_level"));
  badge->setContentsMargins(8, 2, 8, 2);
  badge->setStyleSheet(QStringLiteral("QLabel{border-radius:9px;background:%1;color:%2;}")
                           .arg(kBrand().name(QColor::HexArgb), currentTheme().onBrand.name()));
  line->addWidget(badge);
  return box;
}

void GuildXpPage::redraw() {
  if (!list_) return;
  clearListRows(list_);
  QWidget* host = list_->parentWidget();
  if (loading_) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("gx_spinner"));
    list_->addWidget(spinner, 0, Qt::AlignHCenter);
    list_->addStretch(1);
    return;
  }
  if (failed_) {
    QWidget* failed = loadFailedView([this] { load(); }, host, QStringLiteral("error_short"));
    failed->setObjectName(QStringLiteral("gx_failed"));
    list_->addWidget(failed);
  }
  if (manage_ && !levelRoles_.isEmpty()) {
    auto* heading = plainLabel(t(QStringLiteral("gx_level_roles")), host);
    heading->setObjectName(QStringLiteral("gx_level_roles"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(std::max(8, f.pointSize() - 1));
    heading->setFont(f);
    list_->addWidget(heading);
    for (const QJsonObject& levelRole : levelRoles_) list_->addWidget(levelRoleCard(levelRole, host));
    auto* divider = new QFrame(host);
    divider->setObjectName(QStringLiteral("gx_divider"));
    divider->setFrameShape(QFrame::HLine);
    list_->addWidget(divider);
  }
  if (rows_.isEmpty() && !failed_) {
    auto* empty = guildXpMuted(t(QStringLiteral("gx_no_xp")), host);
    empty->setObjectName(QStringLiteral("gx_no_xp"));
    empty->setAlignment(Qt::AlignCenter);
    list_->addWidget(empty);
  }
  if (!rows_.isEmpty()) {
    // Rows are built as the view nears them: a long board costs what is shown.
    auto* rows = new LazyRowList(int(rows_.size()), [this](int index, QWidget* into) -> QWidget* {
      return rankRow(index, rows_.at(index), into);
    }, false, QMargins());
    list_->addWidget(rows);
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("gx_scroll"))) rows->attach(scroll);
  }
  list_->addStretch(1);
}

}  // namespace tavrune
