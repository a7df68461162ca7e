#include "features/chat/threads/presentation/pages/forum_channel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "features/chat/threads/presentation/controllers/threads_controller.h"
#include "features/chat/threads/presentation/views/forum_post_card.h"
#include "features/chat/threads/presentation/views/forum_tag_dialogs.h"
#include "features/chat/threads/presentation/widgets/threads_app_bar.h"
#include "features/chat/threads/presentation/widgets/threads_chip.h"
#include "features/chat/threads/threads_providers.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QPushButton* forumSheetEntry(const QString& objectName, const QString& glyph, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(materialIcon(glyph, currentTheme().onSurface, 20), text, parent);
  button->setObjectName(objectName);
  button->setFlat(true);
  button->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:10px 16px;}"));
  return button;
}

}  // namespace

ForumChannelPage::ForumChannelPage(QString channelId, QString channelName, QString username, bool canManage,
                                   RoutePusher pushRoute, QWidget* parent)
    : QWidget(parent),
      channelId_(std::move(channelId)),
      channelName_(std::move(channelName)),
      username_(std::move(username)),
      canManage_(canManage),
      pushRoute_(std::move(pushRoute)) {
  setObjectName(QStringLiteral("forum_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new ThreadsAppBar(QStringLiteral("🗂️ ") + channelName_, false, this);
  auto* sortButton = bar->addAction(QStringLiteral("forum_sort"), QStringLiteral("sort"), L10n::t("sort_recent"));
  sortButton->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(sortButton);
  auto* group = new QActionGroup(menu);
  const std::pair<QString, QString> sorts[] = {{QStringLiteral("recent"), QStringLiteral("sort_recent")},
                                               {QStringLiteral("new"), QStringLiteral("sort_new")}};
  for (const auto& [value, key] : sorts) {
    QAction* action = menu->addAction(L10n::t(key));
    action->setObjectName(QStringLiteral("forum_sort_") + value);
    action->setCheckable(true);
    action->setChecked(value == sort_);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, value] { setSort(value); });
  }
  sortButton->setMenu(menu);
  if (canManage_) {
    connect(bar->addAction(QStringLiteral("forum_manage_tags"), QStringLiteral("label"), L10n::t("manage_tags")),
            &QToolButton::clicked, this, [this] { manageTags(); });
  }
  connect(bar->addAction(QStringLiteral("forum_new_post"), QStringLiteral("add"), L10n::t("new_post")),
          &QToolButton::clicked, this, [this] { newPost(); });
  // A pointer cannot pull the list down: the refresh is a button and F5.
  connect(bar->addAction(QStringLiteral("forum_refresh"), QStringLiteral("refresh"), L10n::t("refresh")),
          &QToolButton::clicked, this, [this] { load(); });
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this, [this] { load(); });
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  column->addWidget(bar);

  filterBar_ = new QScrollArea(this);
  filterBar_->setObjectName(QStringLiteral("forum_filter_bar"));
  filterBar_->setFrameShape(QFrame::NoFrame);
  filterBar_->setWidgetResizable(true);
  filterBar_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  filterBar_->setFixedHeight(48);
  auto* filterPane = new QWidget(filterBar_);
  filterRow_ = new QHBoxLayout(filterPane);
  filterRow_->setContentsMargins(12, 6, 12, 6);
  filterRow_->setSpacing(6);
  filterBar_->setWidget(filterPane);
  filterBar_->hide();
  column->addWidget(filterBar_);

  auto* bodyHost = new QWidget(this);
  body_ = new QStackedLayout(bodyHost);
  auto* spinnerPane = new QWidget(bodyHost);
  auto* spinnerBox = new QVBoxLayout(spinnerPane);
  auto* spinner = new Spinner(32, spinnerPane);
  spinner->setObjectName(QStringLiteral("forum_spinner"));
  spinnerBox->addWidget(spinner, 0, Qt::AlignCenter);
  body_->addWidget(spinnerPane);
  auto* empty = threadsHintLabel(L10n::t(QStringLiteral("no_posts")), bodyHost);
  empty->setObjectName(QStringLiteral("forum_empty"));
  body_->addWidget(empty);
  auto* scroll = new QScrollArea(bodyHost);
  scroll->setObjectName(QStringLiteral("forum_posts"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  cardPane_ = new QWidget(scroll);
  cards_ = new QVBoxLayout(cardPane_);
  cards_->setContentsMargins(16, 12, 16, 12);
  cards_->setSpacing(10);
  cards_->addStretch(1);
  scroll->setWidget(cardPane_);
  body_->addWidget(scroll);
  column->addWidget(bodyHost, 1);

  if (hasAppContainer()) {
    controller_ = appContainer().read(threadsControllerProvider);
    if (auto gateway = appContainer().read(gatewayClientProvider)) {
      connect(gateway.get(), &GatewayClient::event, this, &ForumChannelPage::onEvent);
    }
  }
  load();
}

void ForumChannelPage::onEvent(const GwEvent& event) {
  const bool ours = event.c == channelId_ &&
                    (event.t == QLatin1String("THREAD_CREATE") || event.t == QLatin1String("THREAD_MESSAGE"));
  if (event.t == QLatin1String("__ready") || ours) load();
}

QCoro::Task<> ForumChannelPage::load() {
  if (!controller_) co_return;
  QPointer<ForumChannelPage> self(this);
  auto controller = controller_;
  const quint64 number = ++loadNumber_;
  std::optional<QJsonObject> reply;
  try {
    auto task = controller->getForumPosts(channelId_, sort_, tagFilter_);
    reply = co_await std::move(task);
  } catch (...) {
    // A failed load keeps the lists shown.
  }
  if (!self) co_return;
  // A newer load is under way: its reply, not this one, matches what the
  // sort and filter controls show.
  if (number != loadNumber_) co_return;
  if (reply) {
    posts_ = json::objects(reply->value(QLatin1StringView("posts")));
    tags_ = forumTagsOf(reply->value(QLatin1StringView("tags")));
  }
  loading_ = false;
  rebuildFilters();
  rebuildPosts();
}

void ForumChannelPage::setSort(const QString& sort) {
  sort_ = sort;
  load();
}

void ForumChannelPage::setTagFilter(std::optional<QString> tagId) {
  tagFilter_ = std::move(tagId);
  rebuildFilters();
  load();
}

void ForumChannelPage::rebuildFilters() {
  clearListRows(filterRow_);
  filterBar_->setVisible(!tags_.isEmpty());
  if (tags_.isEmpty()) return;
  auto* all = threadsChip(L10n::t(QStringLiteral("all_posts")), !tagFilter_.has_value(), filterBar_->widget());
  all->setObjectName(QStringLiteral("forum_filter_all"));
  connect(all, &QPushButton::clicked, this, [this] { setTagFilter(std::nullopt); });
  filterRow_->addWidget(all);
  for (const ForumTagView& tag : tags_) {
    auto* chip = threadsChip(tag.label(), tagFilter_ == tag.id, filterBar_->widget());
    chip->setObjectName(QStringLiteral("forum_filter_") + tag.id);
    const QString id = tag.id;
    connect(chip, &QPushButton::clicked, this, [this, id] { setTagFilter(id); });
    filterRow_->addWidget(chip);
  }
  filterRow_->addStretch(1);
}

void ForumChannelPage::rebuildPosts() {
  if (loading_) {
    body_->setCurrentIndex(0);
    return;
  }
  while (cards_->count() > 1) {
    QLayoutItem* item = cards_->takeAt(0);
    delete item->widget();
    delete item;
  }
  int at = 0;
  for (const QJsonObject& post : posts_) {
    const ForumPostView view = forumPostOf(post);
    auto* card = new ForumPostCard(view, cardPane_);
    card->setObjectName(QStringLiteral("forum_post_%1").arg(at));
    connect(card, &ForumPostCard::openRequested, this, [this, view] { openPost(view.id, view.title); });
    connect(card, &ForumPostCard::menuRequested, this, [this, post] { openPostMenu(post); });
    cards_->insertWidget(at++, card);
  }
  body_->setCurrentIndex(posts_.isEmpty() ? 1 : 2);
}

QCoro::Task<> ForumChannelPage::openPost(QString postId, QString title) {
  if (!pushRoute_) co_return;
  QPointer<ForumChannelPage> self(this);
  auto push = pushRoute_;
  auto opened = push(threadRoutePath(postId, title));
  co_await std::move(opened);
  if (!self) co_return;
  load();
}

void ForumChannelPage::openPostMenu(const QJsonObject& post) {
  const ForumPostView view = forumPostOf(post);
  const ForumPostMenu entries = forumPostMenuFor(view, username_, canManage_);
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("forum_post_menu"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 8, 0, 8);
  QPointer<ForumChannelPage> self(this);
  QList<std::pair<QPushButton*, std::function<void()>>> pending;
  if (entries.editTags) {
    pending.append({forumSheetEntry(QStringLiteral("forum_menu_edit_tags"), QStringLiteral("label"),
                                    L10n::t(QStringLiteral("edit_tags")), content),
                    [this, post] { editPostTags(post); }});
  }
  if (entries.pin) {
    pending.append({forumSheetEntry(QStringLiteral("forum_menu_pin"), QStringLiteral("push_pin"),
                                    L10n::t(view.pinned ? QStringLiteral("unpin_post") : QStringLiteral("pin_post")),
                                    content),
                    [this, post] { pin(post); }});
  }
  for (auto& [button, action] : pending) column->addWidget(button);
  // Each entry closes the sheet first, then acts.
  QPointer<BottomSheet> sheet = BottomSheet::open(this, content);
  for (auto& [button, action] : pending) {
    QPointer<BottomSheet> s = sheet;
    connect(button, &QPushButton::clicked, this, [s, self, action] {
      if (s) s->dismiss();
      if (self) action();
    });
  }
}

QCoro::Task<> ForumChannelPage::pin(QJsonObject post) {
  if (!controller_) co_return;
  QPointer<ForumChannelPage> self(this);
  auto controller = controller_;
  const ForumPostView view = forumPostOf(post);
  auto task = controller->pinPost(view.id, !view.pinned);
  const int status = co_await std::move(task);
  if (!self) co_return;
  if (status == 200) load();
  showApiError(this, status);
}

QCoro::Task<> ForumChannelPage::editPostTags(QJsonObject post) {
  if (!controller_) co_return;
  QPointer<ForumChannelPage> self(this);
  auto controller = controller_;
  const ForumPostView view = forumPostOf(post);
  auto asked = askPostTags(this, tags_, view.tagIds());
  const std::optional<QStringList> selection = co_await std::move(asked);
  if (!self || !selection) co_return;
  auto task = controller->setPostTags(view.id, *selection);
  const int status = co_await std::move(task);
  if (!self) co_return;
  if (status == 200) load();
  showApiError(this, status);
}

QCoro::Task<> ForumChannelPage::newPost() {
  if (!controller_) co_return;
  QPointer<ForumChannelPage> self(this);
  auto controller = controller_;
  auto asked = askNewPost(this, tags_);
  const std::optional<NewForumPost> post = co_await std::move(asked);
  if (!self || !post) co_return;
  const QString title = post->title.trimmed();
  if (title.isEmpty()) co_return;
  auto task = controller->createForumPost({{"channel", channelId_},
                                           {"title", title},
                                           {"body", post->body.trimmed()},
                                           {"tags", QJsonArray::fromStringList(post->tagIds)}});
  const PostJsonResult reply = co_await std::move(task);
  if (!self) co_return;
  if (reply.status == 200) {
    if (const std::optional<QString> id = createdThreadId(reply.json)) {
      openPost(*id, title);
    } else {
      // Created, but without an id there is no post to open.
      showSnack(this, L10n::t(QStringLiteral("error_short")));
    }
  } else {
    showApiError(this, reply.status);
  }
  load();
}

QCoro::Task<bool> ForumChannelPage::addTag(QString name, QString emoji) {
  if (!controller_) co_return false;
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return false;
  QPointer<ForumChannelPage> self(this);
  auto controller = controller_;
  auto task = controller->createTag(channelId_, trimmed, emoji.trimmed());
  const int status = co_await std::move(task);
  if (!self) co_return false;
  if (status != 200) {
    showApiError(this, status);
    co_return false;
  }
  auto reload = load();
  co_await std::move(reload);
  co_return true;
}

QCoro::Task<bool> ForumChannelPage::removeTag(QString tagId) {
  if (!controller_) co_return false;
  QPointer<ForumChannelPage> self(this);
  auto controller = controller_;
  auto task = controller->deleteTag(tagId);
  const int status = co_await std::move(task);
  if (!self || status != 200) co_return false;
  auto reload = load();
  co_await std::move(reload);
  co_return true;
}

QCoro::Task<> ForumChannelPage::manageTags() {
  // The manager calls these only while this page lives.
  ForumTagManagerOps ops;
  ops.tags = [this] { return tags_; };
  ops.add = [this](QString name, QString emoji) { return addTag(std::move(name), std::move(emoji)); };
  ops.remove = [this](QString tagId) { return removeTag(std::move(tagId)); };
  auto dialog = runTagManager(this, std::move(ops));
  co_await std::move(dialog);
}

}  // namespace tavrune
