#include "features/chat/threads/presentation/views/forum_tag_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "features/chat/threads/presentation/views/threads_form_dialog.h"
#include "features/chat/threads/presentation/widgets/threads_app_bar.h"
#include "features/chat/threads/presentation/widgets/threads_chip.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

namespace {

// Toggle chips over a shared selection; "no_results" when there are none.
void addTagToggles(QDialog* dialog, QVBoxLayout* column, const QList<ForumTagView>& tags,
                   std::shared_ptr<QStringList> selection) {
  if (tags.isEmpty()) {
    auto* none = threadsHintLabel(L10n::t(QStringLiteral("no_results")), dialog);
    none->setObjectName(QStringLiteral("tags_none"));
    column->addWidget(none);
    return;
  }
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  for (const ForumTagView& tag : tags) {
    auto* chip = threadsChip(tag.label(), selection->contains(tag.id), dialog);
    chip->setObjectName(QStringLiteral("tag_toggle_") + tag.id);
    const QString id = tag.id;
    QObject::connect(chip, &QPushButton::clicked, dialog, [selection, id] { toggleTagSelection(*selection, id); });
    row->addWidget(chip);
  }
  row->addStretch(1);
  column->addLayout(row);
}

}  // namespace

QCoro::Task<std::optional<QStringList>> askPostTags(QWidget* context, QList<ForumTagView> channelTags,
                                                    QStringList selection) {
  auto chosen = std::make_shared<QStringList>(selection);
  auto asked = askThreadsForm(context, QStringLiteral("edit_tags_dialog"), QStringLiteral("edit_tags"), {},
                              QStringLiteral("save"), [channelTags, chosen](QDialog* dialog, QVBoxLayout* column) {
                                addTagToggles(dialog, column, channelTags, chosen);
                              });
  const std::optional<QStringList> ok = co_await std::move(asked);
  if (!ok) co_return std::nullopt;
  co_return *chosen;
}

QCoro::Task<std::optional<NewForumPost>> askNewPost(QWidget* context, QList<ForumTagView> channelTags) {
  auto chosen = std::make_shared<QStringList>();
  QList<ThreadsFormField> fields{{QStringLiteral("post_title_field"), QStringLiteral("title_f"), {}, false, true},
                                 {QStringLiteral("post_body_field"), QStringLiteral("post_body"), {}, true, false}};
  auto asked = askThreadsForm(context, QStringLiteral("new_post_dialog"), QStringLiteral("new_post"), fields,
                              QStringLiteral("create"), [channelTags, chosen](QDialog* dialog, QVBoxLayout* column) {
                                if (channelTags.isEmpty()) return;
                                column->addWidget(threadsPlainLabel(L10n::t(QStringLiteral("forum_tags")), dialog));
                                addTagToggles(dialog, column, channelTags, chosen);
                              });
  const std::optional<QStringList> texts = co_await std::move(asked);
  if (!texts) co_return std::nullopt;
  co_return NewForumPost{texts->value(0), texts->value(1), *chosen};
}

QCoro::Task<> runTagManager(QWidget* context, ForumTagManagerOps ops) {
  if (!context) co_return;
  QPointer<QWidget> owner(context);
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("manage_tags_dialog"));
  dialog->setMinimumWidth(380);
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, L10n::t(QStringLiteral("manage_tags")));
  auto* listHost = new QWidget(dialog);
  auto* list = new QVBoxLayout(listHost);
  list->setContentsMargins(0, 0, 0, 0);
  column->addWidget(listHost);
  auto* line = new QFrame(dialog);
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  auto* entry = new QHBoxLayout();
  auto* emoji = new QLineEdit(dialog);
  emoji->setObjectName(QStringLiteral("tag_emoji_field"));
  emoji->setPlaceholderText(L10n::t(QStringLiteral("tag_emoji_opt")));
  emoji->setMaximumWidth(110);
  entry->addWidget(emoji);
  auto* name = new QLineEdit(dialog);
  name->setObjectName(QStringLiteral("tag_name_field"));
  name->setPlaceholderText(L10n::t(QStringLiteral("tag_name")));
  entry->addWidget(name, 1);
  auto* add = new QToolButton(dialog);
  add->setObjectName(QStringLiteral("tag_add"));
  add->setIcon(materialIcon(QStringLiteral("add"), currentTheme().onSurface, 22));
  add->setToolTip(L10n::t(QStringLiteral("add_tag")));
  add->setAutoRaise(true);
  entry->addWidget(add);
  column->addLayout(entry);
  auto* buttons = new QDialogButtonBox(dialog);
  auto* close = buttons->addButton(L10n::t(QStringLiteral("close")), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("dialog_close"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);

  auto redraw = std::make_shared<std::function<void()>>();
  *redraw = [owner, ops, list, listHost, redraw] {
    clearListRows(list);
    if (!owner) return;
    const QList<ForumTagView> tags = ops.tags();
    if (tags.isEmpty()) {
      auto* none = threadsHintLabel(L10n::t(QStringLiteral("no_results")), listHost);
      none->setObjectName(QStringLiteral("tags_none"));
      list->addWidget(none);
      return;
    }
    for (const ForumTagView& tag : tags) {
      auto* row = new QWidget(listHost);
      row->setObjectName(QStringLiteral("tag_row_") + tag.id);
      auto* cells = new QHBoxLayout(row);
      cells->setContentsMargins(0, 0, 0, 0);
      cells->addWidget(threadsPlainLabel(tag.emoji, row));
      cells->addWidget(threadsPlainLabel(tag.name, row), 1);
      auto* remove = new QToolButton(row);
      remove->setObjectName(QStringLiteral("tag_delete"));
      remove->setIcon(materialIcon(QStringLiteral("delete"), currentTheme().error, 20));
      remove->setToolTip(L10n::t(QStringLiteral("delete")));
      remove->setAutoRaise(true);
      const QString id = tag.id;
      QObject::connect(remove, &QToolButton::clicked, listHost, [owner, removeTag = ops.remove, id, redraw, listHost] {
        if (!owner) return;
        QPointer<QWidget> host(listHost);
        QCoro::connect(removeTag(id), listHost, [host, redraw](bool changed) {
          // A reply after the manager has closed finds the redraw emptied.
          if (host && changed && *redraw) (*redraw)();
        });
      });
      cells->addWidget(remove);
      list->addWidget(row);
    }
  };
  (*redraw)();
  QObject::connect(add, &QToolButton::clicked, dialog, [owner, addTag = ops.add, name, emoji, redraw, dialog] {
    if (!owner || name->text().trimmed().isEmpty()) return;
    QCoro::connect(addTag(name->text(), emoji->text()), dialog, [name, emoji, redraw](bool changed) {
      if (!changed || !*redraw) return;
      name->clear();
      emoji->clear();
      (*redraw)();
    });
  });
  auto wait = awaitDialog(dialog);
  co_await std::move(wait);
  // The redraw function holds itself; break the cycle.
  *redraw = nullptr;
}

}  // namespace tavrune
