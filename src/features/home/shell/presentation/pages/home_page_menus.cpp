/*
 * Runs the home page's guild menu and its add, join, create and search flows as coroutines. Each
 * HomePage method only starts its flow and does not wait for it; the flow shows a dialog, suspends
 * until the user answers and then passes the answer to the page's GuildMenuActions or on to the
 * next step. The page can be destroyed while a dialog is open, so flows hold it in a QPointer and
 * test it again after an await before using it. An empty optional from a dialog ends the flow with
 * nothing changed.
 */
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/home/shell/domain/guild_menu.h"
#include "features/home/shell/presentation/controllers/guild_menu_actions.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/guild_menu_dialogs.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "features/social/notifications/presentation/notification_menu/notification_menu.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <QPointer>

namespace tavrune {

namespace {

// The guild is taken by value because the coroutine outlives its caller: openGuildMenu passes a
// guild from a local variable that is gone once the first dialog suspends the flow.
QCoro::Task<> runGuildMenuFlow(QPointer<HomePage> page, Guild guild) {
  const QString id = guild.id();
  // Used twice: for building the menu rows, and as an argument of the folder prompt further down.
  const QString folder = AppSettings::serverFolder.value(id, QString());
  const QList<GuildMenuRow> rows = guildMenuRows(guild, folder, AppSettings::effectiveGuildLevel(id));
  QCoro::Task<std::optional<QString>> sheet = pickGuildMenuRow(page, guild, rows);
  const std::optional<QString> choice = co_await sheet;
  if (!page || !choice) co_return;
  // This reference is used only by branches that have not awaited anything since the page test.
  // Branches that wait for a dialog first go through page again after their own test.
  GuildMenuActions& actions = page->guildMenuActions();
  // Both rows share one path. The flag goes to the confirmation as well as to the request, so what
  // the user confirms is what gets sent.
  if (*choice == QLatin1String("leave") || *choice == QLatin1String("delete")) {
    const bool deleteGuild = *choice == QLatin1String("delete");
    QCoro::Task<bool> confirm = confirmLeaveOrDelete(page, guild.name(), deleteGuild);
    const bool yes = co_await confirm;
    if (!page || !yes) co_return;
    QCoro::Task<> request = page->guildMenuActions().leaveOrDelete(id, deleteGuild);
    co_await request;
  } else if (*choice == QLatin1String("read")) {
    QCoro::Task<> request = actions.markRead(id);
    co_await request;
  } else if (*choice == QLatin1String("notif")) {
    // The menu may call this after the page is gone, so the callback keeps its own QPointer and
    // tests it on each call.
    std::function<void()> rebuild = [page] {
      if (page) page->shell().notifyViews();
    };
    QCoro::Task<> menu = showNotificationMenu(page, rebuild, id, QStringLiteral("guild"), guild.name(), id);
    co_await menu;
  } else if (*choice == QLatin1String("unfolder")) {
    actions.setFolder(id, QString());
  } else if (*choice == QLatin1String("folder")) {
    QCoro::Task<std::optional<QString>> prompt =
        promptText(page, L10n::t(QStringLiteral("folder_name")), L10n::t(QStringLiteral("folder")), folder,
                   QStringLiteral("save"));
    const std::optional<QString> answer = co_await prompt;
    // Only a cancelled prompt stops here. An empty answer goes on to setFolder, which then gets an
    // empty folder just as in the "unfolder" branch.
    if (!page || !answer) co_return;
    page->guildMenuActions().setFolder(id, *answer);
  }
}

QCoro::Task<> runAddServerFlow(QPointer<HomePage> page) {
  QCoro::Task<std::optional<QString>> dialog = pickAddServerOption(page);
  const std::optional<QString> option = co_await dialog;
  if (!page || !option) co_return;
  // The first two options start flows of their own through the page; whatever else the dialog
  // returns leads to the discover page.
  if (*option == QLatin1String("new_srv")) {
    page->createGuild();
  } else if (*option == QLatin1String("join_code")) {
    page->joinGuild();
  } else {
    // The page's builder reloads the frame when a join closed it.
    Q_EMIT page->pushRequested(QStringLiteral("/discover"));
  }
}

QCoro::Task<> runJoinFlow(QPointer<HomePage> page) {
  QCoro::Task<std::optional<QString>> prompt =
      promptText(page, L10n::t(QStringLiteral("join_inv")), L10n::t(QStringLiteral("invite_code_l")));
  const std::optional<QString> code = co_await prompt;
  // An empty code counts as a cancel, so no join request is sent for it.
  if (!page || !code || code->isEmpty()) co_return;
  QCoro::Task<> request = page->guildMenuActions().join(*code);
  co_await request;
}

QCoro::Task<> runCreateFlow(QPointer<HomePage> page) {
  QCoro::Task<std::optional<QString>> prompt =
      promptText(page, L10n::t(QStringLiteral("create_srv")), L10n::t(QStringLiteral("srv_name")));
  const std::optional<QString> name = co_await prompt;
  if (!page || !name || name->isEmpty()) co_return;
  // The template is asked for only once a name is known, and the request comes after both answers,
  // so backing out of either dialog creates nothing.
  QCoro::Task<std::optional<QString>> sheet = pickGuildTemplate(page);
  const std::optional<QString> templateValue = co_await sheet;
  if (!page || !templateValue) co_return;
  QCoro::Task<> request = page->guildMenuActions().create(*name, *templateValue);
  co_await request;
}

QCoro::Task<> runServerSearchFlow(QPointer<HomePage> page, Guild guild) {
  const QString title = guild.name() + QStringLiteral(" — ") + L10n::t(QStringLiteral("search"));
  QCoro::Task<std::optional<QString>> prompt =
      promptText(page, title, QString(), QString(), QStringLiteral("search"), L10n::t(QStringLiteral("search_filter_hint")),
                 /*enterConfirms=*/false);
  const std::optional<QString> query = co_await prompt;
  if (!page || !query || query->isEmpty()) co_return;
  QCoro::Task<std::optional<QList<QJsonObject>>> request = page->guildMenuActions().search(guild.id(), *query);
  const std::optional<QList<QJsonObject>> hits = co_await request;
  if (!page) co_return;
  // No value means the search failed and gives a snack bar. An empty list is a valid result and
  // still opens the sheet.
  if (!hits) {
    showSnack(page, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  BottomSheet::open(page, buildSearchResultsSheet(*query, *hits));
}

}  // namespace

void HomePage::openGuildMenu(const QString& guildId) {
  // An id the shell does not know opens no menu.
  const std::optional<Guild> guild = shell_->guildById(guildId);
  if (guild) runGuildMenuFlow(QPointer<HomePage>(this), *guild);
}

void HomePage::openAddServerMenu() { runAddServerFlow(QPointer<HomePage>(this)); }

void HomePage::joinGuild() { runJoinFlow(QPointer<HomePage>(this)); }

void HomePage::createGuild() { runCreateFlow(QPointer<HomePage>(this)); }

void HomePage::searchServer() {
  const std::optional<Guild> guild = shell_->currentGuild();
  if (guild) runServerSearchFlow(QPointer<HomePage>(this), *guild);
}

}  // namespace tavrune
