/*
 * Builds the sheets and dialogs that ask the user something about a guild, and the sheet that
 * lists search hits. The build functions make the widgets without showing them; the coroutines
 * show them, wait and return the answer. Sheets have no result code, so their rows write into a
 * shared optional that the coroutine reads after the sheet has closed. Dialogs answer through
 * QDialog's result code instead. In both cases an empty optional, or false, means that nothing was
 * chosen.
 */
#include "features/home/shell/presentation/pages/guild_menu_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/home/shell/domain/server_search.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/pane_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

const QColor kMenuDangerRed(0xFFED4245);

// Closes the sheet a row sits in; the row's answer is already stored.
void dismissSheetOf(QWidget* row) {
  // Walks up from the row to the nearest OverlayPanel. A sheet that stands in no panel is left as
  // it is, and its answer is still stored.
  for (QWidget* w = row; w; w = w->parentWidget()) {
    if (auto* panel = qobject_cast<OverlayPanel*>(w)) {
      panel->dismiss();
      return;
    }
  }
}

// A flat full-width row with a leading glyph, a title and an optional
// second line; mirrors itself right to left with the layout.
QPushButton* menuSheetRow(const QString& glyph, const QString& title, const QString& subtitle, const QColor& tint,
                          QWidget* parent) {
  // The button has no text of its own: glyph and labels lie in a layout on top of it. An invalid
  // tint means the normal colours, while a valid one colours both the glyph and the title but not
  // the second line.
  auto* row = new QPushButton(parent);
  row->setFlat(true);
  row->setCursor(Qt::PointingHandCursor);
  row->setMinimumHeight(subtitle.isEmpty() ? 44 : 56);
  row->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:none;padding:0;background:transparent;}"
                                    "QPushButton:hover{background:rgba(128,128,128,0.12);}"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 6, 16, 6);
  line->setSpacing(16);
  line->addWidget(materialIconLabel(glyph, 22, tint.isValid() ? tint : currentTheme().onSurfaceVariant, row));
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* head = plainLabel(title, row);
  if (tint.isValid()) head->setStyleSheet(QStringLiteral("color:%1;").arg(tint.name()));
  texts->addWidget(head);
  if (!subtitle.isEmpty()) {
    auto* sub = plainLabel(subtitle, row);
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
    texts->addWidget(sub);
  }
  line->addLayout(texts, 1);
  // Presses must reach the button and not the labels covering it, so the labels let the mouse
  // through. This has to come after all labels are made, because it walks the children present at
  // that moment.
  for (QLabel* label : row->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return row;
}

QLabel* sheetHeading(const QString& text, QWidget* parent) {
  auto* heading = plainLabel(text, parent);
  QFont f = heading->font();
  f.setBold(true);
  f.setPixelSize(16);
  heading->setFont(f);
  heading->setContentsMargins(16, 12, 16, 8);
  alignWithLayout(heading);
  return heading;
}

// Makes the confirmation without showing it. The confirm button is the one path to Accepted;
// cancel, Escape and closing the window all end as Rejected. The context is used unchecked, so
// callers must pass a widget.
QDialog* buildLeaveOrDeleteDialog(QWidget* context, const QString& guildName, bool deleteGuild) {
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("leave_delete_dialog"));
  dialog->setWindowTitle(L10n::t(deleteGuild ? QStringLiteral("del_srv") : QStringLiteral("leave_srv")));
  dialog->setMinimumWidth(320);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(16);
  auto* title = sheetHeading(dialog->windowTitle(), dialog);
  // The heading's own margins are meant for sheets that run edge to edge; here the dialog's layout
  // already provides them.
  title->setContentsMargins(0, 0, 0, 0);
  column->addWidget(title);
  auto* text = plainLabel(guildName + QLatin1Char(' ') +
                              L10n::t(deleteGuild ? QStringLiteral("confirm_delete_srv_w")
                                                  : QStringLiteral("confirm_leave_srv_w")),
                          dialog);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("leave_delete_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* yes = new QPushButton(L10n::t(deleteGuild ? QStringLiteral("delete") : QStringLiteral("leave")), dialog);
  yes->setObjectName(QStringLiteral("leave_delete_confirm"));
  setButtonVariant(yes, ButtonVariant::dangerText);
  row->addWidget(cancel);
  row->addWidget(yes);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

}  // namespace

// The sheet has no parent until it is shown. Each row keeps a share of choice, so the slot
// outlives the coroutine if the rows do; choice itself must not be null.
QWidget* buildGuildMenuSheet(const Guild& guild, const QList<GuildMenuRow>& rows,
                             std::shared_ptr<std::optional<QString>> choice) {
  auto* sheet = new QWidget();
  sheet->setObjectName(QStringLiteral("guild_menu"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 4, 0, 12);
  column->setSpacing(0);
  column->addWidget(sheetHeading(guild.name(), sheet));
  for (const GuildMenuRow& r : rows) {
    // A row without a second line has an empty key, which must not be sent through the
    // translation.
    const QString subtitle = r.subtitleKey.isEmpty() ? QString() : L10n::t(r.subtitleKey);
    auto* row = menuSheetRow(r.glyph, L10n::t(r.textKey), subtitle, r.danger ? kMenuDangerRed : QColor(), sheet);
    row->setObjectName(QStringLiteral("guild_menu_") + r.value);
    const QString value = r.value;
    QObject::connect(row, &QPushButton::clicked, row, [row, choice, value] {
      // The first click counts. The sheet may still take clicks while it closes, and a second one
      // must not replace the stored answer.
      if (choice->has_value()) return;
      *choice = value;
      dismissSheetOf(row);
    });
    column->addWidget(row);
  }
  column->addStretch(1);
  return sheet;
}

// Guild and rows are taken by value, so they stay valid in the coroutine's frame however long the
// sheet is open.
QCoro::Task<std::optional<QString>> pickGuildMenuRow(QWidget* context, Guild guild, QList<GuildMenuRow> rows) {
  auto choice = std::make_shared<std::optional<QString>>();
  QWidget* sheet = buildGuildMenuSheet(guild, rows, choice);
  co_await showBottomSheet(context, sheet);
  // A sheet dismissed without a click never wrote to the slot, so this returns an empty optional.
  co_return *choice;
}

QCoro::Task<bool> confirmLeaveOrDelete(QWidget* context, QString guildName, bool deleteGuild) {
  if (!context) co_return false;
  QDialog* dialog = buildLeaveOrDeleteDialog(context, guildName, deleteGuild);
  const int result = co_await awaitDialog(dialog);
  co_return result == QDialog::Accepted;
}

// Each row closes the dialog with its own result code, which pickAddServerOption() turns back into
// a name. Without a context the dialog has no parent.
QDialog* buildAddServerDialog(QWidget* context) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(QStringLiteral("add_server_dialog"));
  dialog->setWindowTitle(L10n::t(QStringLiteral("server_l")));
  dialog->setMinimumWidth(320);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(8, 16, 8, 12);
  column->setSpacing(0);
  column->addWidget(sheetHeading(dialog->windowTitle(), dialog));
  struct Option {
    const char* key;
    const char* glyph;
  };
  int code = 1;
  // The order of these options fixes their codes 1, 2 and 3; the switch in pickAddServerOption()
  // must be changed together with it.
  for (const Option& o : {Option{"new_srv", "add"}, Option{"join_code", "login"}, Option{"discover_servers", "explore"}}) {
    auto* row = menuSheetRow(QString::fromLatin1(o.glyph), L10n::t(QString::fromLatin1(o.key)), {}, {}, dialog);
    row->setObjectName(QStringLiteral("add_server_") + QString::fromLatin1(o.key));
    // The code is added to Accepted, which is 1, to stay clear of Qt's own results 0 and 1. The
    // second row, "join_code", ends with 3.
    QObject::connect(row, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(QDialog::Accepted + code); });
    column->addWidget(row);
    ++code;
  }
  return dialog;
}

QCoro::Task<std::optional<QString>> pickAddServerOption(QWidget* context) {
  if (!context) co_return std::nullopt;
  QDialog* dialog = buildAddServerDialog(context);
  const int result = co_await awaitDialog(dialog);
  // Undoes the offset: 3 - 1 = 2 gives "join_code". A cancelled dialog returns 0, so -1 falls to
  // the default and yields no answer.
  switch (result - QDialog::Accepted) {
    case 1:
      co_return QStringLiteral("new_srv");
    case 2:
      co_return QStringLiteral("join_code");
    case 3:
      co_return QStringLiteral("discover_servers");
    default:
      co_return std::nullopt;
  }
}

// Works like the guild menu sheet, with the templates as rows and the chosen template's value as
// the answer.
QWidget* buildTemplateSheet(std::shared_ptr<std::optional<QString>> choice) {
  auto* sheet = new QWidget();
  sheet->setObjectName(QStringLiteral("template_sheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 4, 0, 12);
  column->setSpacing(0);
  column->addWidget(sheetHeading(L10n::t(QStringLiteral("srv_tmpl_title")), sheet));
  for (const GuildTemplate& t : guildTemplates()) {
    auto* row = menuSheetRow(t.glyph, L10n::t(t.titleKey), L10n::t(t.descriptionKey), {}, sheet);
    // The template with an empty value gets the word "empty" in its object name, so that the name
    // does not end in a bare underscore.
    row->setObjectName(QStringLiteral("template_") + (t.value.isEmpty() ? QStringLiteral("empty") : t.value));
    const QString value = t.value;
    QObject::connect(row, &QPushButton::clicked, row, [row, choice, value] {
      // Tested with has_value() and not by the text, because an empty string is a real answer
      // here: the template without a value.
      if (choice->has_value()) return;
      *choice = value;
      dismissSheetOf(row);
    });
    column->addWidget(row);
  }
  column->addStretch(1);
  return sheet;
}

QCoro::Task<std::optional<QString>> pickGuildTemplate(QWidget* context) {
  auto choice = std::make_shared<std::optional<QString>>();
  QWidget* sheet = buildTemplateSheet(choice);
  co_await showBottomSheet(context, sheet);
  co_return *choice;
}

// Shows the hits for reading only; the rows have no handlers and nothing is returned.
QWidget* buildSearchResultsSheet(const QString& query, const QList<QJsonObject>& hits) {
  const Theme& theme = currentTheme();
  auto* sheet = new QWidget();
  sheet->setObjectName(QStringLiteral("search_results"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(8);
  auto* header = plainLabel(searchResultsHeader(query, static_cast<int>(hits.size())), sheet);
  header->setObjectName(QStringLiteral("search_results_header"));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  alignWithLayout(header);
  column->addWidget(header);
  if (hits.isEmpty()) {
    auto* none = plainLabel(L10n::t(QStringLiteral("no_results")), sheet);
    none->setObjectName(QStringLiteral("search_no_results"));
    none->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    column->addWidget(none);
  }
  // The list is made without a parent, so with no hits it belongs to nobody and is deleted below.
  auto* list = new QWidget();
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  for (const QJsonObject& hit : hits) {
    auto* tile = new QWidget(list);
    tile->setObjectName(QStringLiteral("search_hit"));
    auto* lines = new QVBoxLayout(tile);
    lines->setContentsMargins(0, 2, 0, 2);
    lines->setSpacing(1);
    auto* title = plainLabel(searchHitTitle(hit), tile);
    QFont small = title->font();
    small.setPixelSize(12);
    title->setFont(small);
    title->setStyleSheet(QStringLiteral("color:%1;").arg(kBrand().name()));
    alignWithLayout(title);
    lines->addWidget(title);
    auto* text = plainLabel(json::text(hit.value(QStringLiteral("text"))), tile);
    text->setWordWrap(true);
    alignWithLayout(text);
    lines->addWidget(text);
    rows->addWidget(tile);
  }
  rows->addStretch(1);
  if (!hits.isEmpty()) {
    // Many hits scroll inside the sheet; a few take only their own height.
    auto* scroll = paneListScroll(QStringLiteral("search_results_list"), list, sheet);
    // The list asks for its full height up to 360 pixels: rows adding up to 200 give a minimum of
    // 200, rows adding up to 900 give 360 and scroll.
    scroll->setMinimumHeight(std::min(360, list->sizeHint().height()));
    column->addWidget(scroll, 1);
  } else {
    delete list;
  }
  column->addStretch(1);
  return sheet;
}

}  // namespace tavrune
