#include "features/social/dm/presentation/pages/dm_inbox_page.h"

#include "shared/a11y/unread_words.h"
#include "shared/widgets/app_bar.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/group_chat_source.h"
#include "core/chat_source/group_dm_inbox_provider.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/time/clock.h"
#include "features/social/dm/dm_providers.h"
#include "features/social/dm/presentation/controllers/dm_inbox_controller.h"
#include "features/social/dm/presentation/controllers/group_dm_controller.h"
#include "features/social/dm/presentation/controllers/group_dm_inbox.h"
#include "features/social/dm/domain/dm_locations.h"
#include "features/social/dm/presentation/pages/dm_page.h"
#include "features/social/dm/presentation/views/conversation_view.h"
#include "features/social/dm/presentation/views/dm_search_results.h"
#include "features/social/dm/presentation/widgets/call_button.h"
#include "features/social/dm/presentation/widgets/mute_button.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/identity/friends/presentation/views/text_prompt_dialog.h"
#include "features/chat/message_ops/message_ops_providers.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_row.h"
#include "shared/views/loading_view.h"
#include "shared/widgets/elided_label.h"
#include "shared/theme/tone.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// leading | title over subtitle | badge
TapRow* inboxRowFrame(QWidget* leading, const QString& title, const QString& subtitle, int unread, bool muted,
                      bool selected, QWidget* parent) {
  auto* row = new TapRow(parent);
  if (selected) {
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, currentTheme().selection);
    row->setPalette(pal);
  }
  row->setProperty("selected", selected);
  // Read as its title, then what was said and how much of it is unread.
  row->setAccessibleName(title);
  row->setAccessibleDescription(withWords(subtitle, muted ? QString() : unreadWords(unread >= 1, unread)));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 6, 12, 6);
  line->setSpacing(10);
  if (muted) {
    auto* dim = new QGraphicsOpacityEffect(leading);
    dim->setOpacity(0.45);
    leading->setGraphicsEffect(dim);
  }
  line->addWidget(leading);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  // A long name or last message ends in an ellipsis at the row's width.
  auto* titleLabel = new ElidedLabel(title, row);
  titleLabel->setObjectName(QStringLiteral("row_title"));
  QFont font = titleLabel->font();
  font.setBold(!muted && unread >= 1);
  titleLabel->setFont(font);
  auto* sub = new ElidedLabel(subtitle, row);
  sub->setObjectName(QStringLiteral("row_subtitle"));
  setTone(sub, Tone::muted);
  if (muted) setTone(titleLabel, Tone::muted);
  for (QLabel* l : std::initializer_list<QLabel*>{titleLabel, sub}) {
    alignWithLayout(l);
    l->setMinimumWidth(0);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  texts->addWidget(titleLabel);
  texts->addWidget(sub);
  line->addLayout(texts, 1);
  if (!muted && unread >= 1) line->addWidget(unreadPill(unread, row));
  return row;
}

}  // namespace

DMInboxPage::DMInboxPage(ProviderContainer& container, QString token, QString me, QWidget* parent)
    : QWidget(parent),
      inbox_(container.read(dmInboxControllerProvider)),
      groups_(container.read(groupDmControllerProvider)),
      gateway_(container.read(gatewayClientProvider)),
      identity_(container.read(identityStoreProvider)),
      messageOps_(container.read(messageOpsControllerProvider)),
      token_(std::move(token)),
      me_(std::move(me)) {
  setObjectName(QStringLiteral("dm_inbox_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = appBar(QStringLiteral("💬 ") + t(QStringLiteral("direct_messages")), true, this,
                        [this] { Q_EMIT backRequested(); });
  auto addAction = [bar](const char* glyph, const char* tooltip, const char* name) {
    QToolButton* b = shellIconButton(QString::fromLatin1(glyph), t(QString::fromLatin1(tooltip)), bar, 22,
                                     currentTheme().appBarForeground);
    b->setObjectName(QString::fromLatin1(name));
    bar->layout()->addWidget(b);
    return b;
  };
  connect(addAction("search", "search_dms", "search_dms_button"), &QToolButton::clicked, this,
          [this] { searchMessages(); });
  connect(addAction("people", "friends", "friends_button"), &QToolButton::clicked, this,
          [this] { push(QStringLiteral("/friends")); });
  connect(addAction("group_add", "new_group", "new_group_button"), &QToolButton::clicked, this,
          [this] { createGroup(); });
  connect(addAction("edit", "new_message", "new_message_button"), &QToolButton::clicked, this,
          [this] { newMessage(); });
  column->addWidget(bar);

  auto* panes = new QHBoxLayout;
  panes_ = panes;
  panes->setContentsMargins(0, 0, 0, 0);
  panes->setSpacing(0);
  listScroll_ = new QScrollArea(this);
  listScroll_->setObjectName(QStringLiteral("inbox_scroll"));
  listScroll_->setFrameShape(QFrame::NoFrame);
  listScroll_->setWidgetResizable(true);
  listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  divider_ = new QWidget(this);
  divider_->setFixedWidth(1);
  divider_->setAutoFillBackground(true);
  QPalette pal = divider_->palette();
  pal.setColor(QPalette::Window, currentTheme().outlineVariant);
  divider_->setPalette(pal);
  panes->addWidget(listScroll_);
  panes->addWidget(divider_);
  column->addLayout(panes, 1);

  reloadTimer_ = Clock::instance().createTimer(this);
  reloadTimer_->setSingleShot(true);
  connect(reloadTimer_, &Timer::timeout, this, [this] { load(); });
  connect(gateway_.get(), &GatewayClient::event, this, &DMInboxPage::onGatewayEvent);
  // A group read here or elsewhere renews the group inbox, and with it this
  // list; the group's own read event is not needed for that. Held, so the
  // renewal is announced even when nothing else shows group counts.
  groupInbox_ = container.read(groupDmInboxProvider);
  connect(&container, &ProviderContainer::invalidated, this,
          [this, held = QPointer<ProviderContainer>(&container)](const ProviderBase* provider) {
            if (provider != &groupDmInboxProvider || !held) return;
            groupInbox_ = held->read(groupDmInboxProvider);
            load();
          });
  connect(identity_.get(), &IdentityStore::changed, this, &DMInboxPage::rebuildList);
  rebuildList();
  rebuildPane();
  load();
}

DMInboxPage::~DMInboxPage() = default;

QStringList DMInboxPage::membersFromText(const QString& text) {
  QStringList members;
  for (const QString& piece : text.split(QLatin1Char(','))) {
    const QString name = piece.trimmed();
    if (!name.isEmpty()) members.append(name);
  }
  return members;
}

void DMInboxPage::onGatewayEvent(const GwEvent& event) {
  static const QSet<QString> kReloadOn{QStringLiteral("DM_CREATE"),    QStringLiteral("DM_UPDATE"),
                                       QStringLiteral("GROUP_CREATE"), QStringLiteral("GROUP_UPDATE"),
                                       QStringLiteral("DM_READ"),      QStringLiteral("FRIEND_UPDATE"),
                                       QStringLiteral("USERNAME_CHANGE"), QStringLiteral("__ready")};
  if (kReloadOn.contains(event.t)) reloadTimer_->start(kReloadDebounceMs);
}

QCoro::Task<> DMInboxPage::load() {
  QPointer<DMInboxPage> self(this);
  ++loads_;
  auto inbox = inbox_;
  auto groups = groups_;
  QCoro::Task<Result<QList<DmConversation>>> conversationsRequest = inbox->reload();
  const Result<QList<DmConversation>> conversations = co_await conversationsRequest;
  if (!self) co_return;
  QCoro::Task<Result<QList<GroupDm>>> groupsRequest = groups->getGroups();
  const Result<QList<GroupDm>> groupList = co_await groupsRequest;
  if (!self) co_return;
  if (conversations.isRight()) conversations_ = conversations.value();
  if (groupList.isRight()) groupList_ = groupList.value();
  loading_ = false;
  error_ = conversations.isLeft() && groupList.isLeft() && conversations_.isEmpty() && groupList_.isEmpty();
  rebuildList();
}

void DMInboxPage::push(const QString& location) {
  reloadOnReturn_ = true;
  Q_EMIT pushRequested(location);
}

void DMInboxPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!reloadOnReturn_) return;
  reloadOnReturn_ = false;
  load();
}

void DMInboxPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPanes();
}

void DMInboxPage::layoutPanes() {
  const bool isWide = wide();
  if (isWide) {
    listScroll_->setFixedWidth(320);
  } else {
    listScroll_->setMinimumWidth(0);
    listScroll_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  divider_->setVisible(isWide);
  if (pane_) pane_->setVisible(isWide);
}

void DMInboxPage::rebuildList() {
  QWidget* body = nullptr;
  if (loading_) {
    body = loadingView(nullptr);
  } else if (error_) {
    body = new QWidget;
    body->setObjectName(QStringLiteral("inbox_error"));
    auto* box = new QVBoxLayout(body);
    box->addStretch(1);
    box->addWidget(materialIconLabel(QStringLiteral("cloud_off"), 40, currentTheme().onSurfaceVariant, body), 0,
                   Qt::AlignCenter);
    box->addWidget(socialCentredNote(t(QStringLiteral("error_occurred")), body));
    auto* retry = new QPushButton(t(QStringLiteral("retry")), body);
    retry->setObjectName(QStringLiteral("retry_button"));
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    box->addWidget(retry, 0, Qt::AlignCenter);
    box->addStretch(1);
  } else if (conversations_.isEmpty() && groupList_.isEmpty()) {
    body = socialCentredNote(t(QStringLiteral("no_dms")), nullptr);
    body->setObjectName(QStringLiteral("no_dms"));
  } else {
    body = new QWidget;
    body->setObjectName(QStringLiteral("inbox_list"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 8);
    rows->setSpacing(0);
    if (!groupList_.isEmpty()) {
      rows->addWidget(socialSectionHeader(t(QStringLiteral("groups_h")), body));
      for (const GroupDm& g : groupList_) rows->addWidget(groupRow(g, body));
    }
    if (!conversations_.isEmpty()) {
      rows->addWidget(socialSectionHeader(t(QStringLiteral("dms_h")), body));
      for (const DmConversation& c : conversations_) rows->addWidget(conversationRow(c, body));
    }
    rows->addStretch(1);
  }
  // A row's own click may have started this rebuild: the old rows go once
  // the event is over.
  if (QWidget* old = listScroll_->takeWidget()) old->deleteLater();
  listScroll_->setWidget(body);
}

QWidget* DMInboxPage::groupRow(const GroupDm& g, QWidget* parent) {
  const bool muted = AppSettings::isGroupMuted(g.id);
  const QString title = g.name.isEmpty() ? t(QStringLiteral("new_group")) : g.name;
  const QString subtitle =
      g.last.isEmpty() ? QString::number(g.memberCount) + QLatin1Char(' ') + t(QStringLiteral("members_word")) : g.last;
  TapRow* row = inboxRowFrame(groupCircle(40, nullptr), title, subtitle, g.unread, muted,
                              selectedGroup_ && *selectedGroup_ == g.id, parent);
  row->setObjectName(QStringLiteral("group_row"));
  row->setProperty("groupId", g.id);
  const QString id = g.id;
  row->setOnTap([this, id, title] { openGroup(id, title); });
  return row;
}

QWidget* DMInboxPage::conversationRow(const DmConversation& c, QWidget* parent) {
  const bool muted = AppSettings::isDmMuted(c.username);
  const QString status = identity_->statusFor(c.username, c.status);
  TapRow* row = inboxRowFrame(presenceAvatar(c.username, status, 40, nullptr), c.username, c.last, c.unread, muted,
                              selectedPeer_ && *selectedPeer_ == c.username, parent);
  row->setObjectName(QStringLiteral("conversation_row"));
  row->setProperty("username", c.username);
  row->setProperty("presence", status);
  const QString name = c.username;
  row->setOnTap([this, name] { openConversation(name); });
  return row;
}

void DMInboxPage::openConversation(const QString& username) {
  if (!wide()) {
    push(dmLocation(username));
    return;
  }
  selectedPeer_ = username;
  selectedGroup_.reset();
  rebuildList();
  rebuildPane();
}

void DMInboxPage::openGroup(const QString& id, const QString& title) {
  if (!wide()) {
    push(groupDmLocation(id, title));
    return;
  }
  selectedGroup_ = id;
  selectedGroupTitle_ = title;
  selectedPeer_.reset();
  rebuildList();
  rebuildPane();
}

void DMInboxPage::rebuildPane() {
  const QString key = selectedPeer_    ? QStringLiteral("dm-") + *selectedPeer_
                      : selectedGroup_ ? QStringLiteral("grp-") + *selectedGroup_
                                       : QString();
  if (pane_ && key == paneKey_) return;
  if (pane_) {
    // Its header's button may be what asked for this.
    pane_->hide();
    pane_->setParent(nullptr);
    pane_->deleteLater();
  }
  paneKey_ = key;
  pane_ = new QWidget(this);
  pane_->setObjectName(QStringLiteral("inbox_pane"));
  auto* column = new QVBoxLayout(pane_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (key.isEmpty()) {
    auto* note = socialCentredNote(t(QStringLiteral("select_conversation")), pane_);
    note->setObjectName(QStringLiteral("select_conversation"));
    column->addWidget(note, 1);
  } else {
    auto* header = new QWidget(pane_);
    header->setObjectName(QStringLiteral("pane_header"));
    header->setFixedHeight(52);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(12, 0, 12, 0);
    const bool group = selectedGroup_.has_value();
    const QString title = group ? selectedGroupTitle_ : *selectedPeer_;
    line->addWidget(group ? static_cast<QWidget*>(groupCircle(32, header))
                          : static_cast<QWidget*>(presenceAvatar(title, std::nullopt, 32, header)));
    auto* name = plainLabel(title, header);
    QFont font = name->font();
    font.setBold(true);
    name->setFont(font);
    line->addWidget(name, 1);
    // The wide pane rings as the pushed conversation page does.
    const QString peer = group ? QString() : title;
    const QString groupId = group ? *selectedGroup_ : QString();
    line->addWidget(new CallButton([this, peer, groupId] { startConversationCall(this, me_, peer, groupId); }, header));
    auto* mute = new ConversationMuteButton(group ? QStringLiteral("group") : QStringLiteral("dm"),
                                            group ? *selectedGroup_ : title, title, header);
    connect(mute, &ConversationMuteButton::muteChanged, this, &DMInboxPage::rebuildList);
    line->addWidget(mute);
    if (group) {
      QToolButton* manage = shellIconButton(QStringLiteral("settings"), t(QStringLiteral("manage")), header);
      manage->setObjectName(QStringLiteral("manage_button"));
      const QString location = groupDmLocation(*selectedGroup_, title);
      connect(manage, &QToolButton::clicked, this, [this, location] { push(location); });
      line->addWidget(manage);
    }
    column->addWidget(header);
    std::shared_ptr<ChatSource> source;
    if (group) {
      source = std::make_shared<GroupChatSource>(*selectedGroup_, title);
    } else {
      source = std::make_shared<DmChatSource>(title, me_);
    }
    column->addWidget(conversationView(key, source, title, pane_), 1);
  }
  panes_->addWidget(pane_, 1);
  layoutPanes();
}

QCoro::Task<> DMInboxPage::newMessage() {
  QPointer<DMInboxPage> self(this);
  const TextPromptSpec spec{QStringLiteral("new_message_dialog"), QStringLiteral("new_message"),
                            {TextPromptField{QStringLiteral("username"), {}, {}, true}}, QStringLiteral("open_v")};
  QCoro::Task<std::optional<QString>> asked = askText(this, spec);
  const std::optional<QString> name = co_await asked;
  if (!self || !name || name->isEmpty()) co_return;
  push(dmLocation(*name));
}

QCoro::Task<> DMInboxPage::createGroup() {
  QPointer<DMInboxPage> self(this);
  const TextPromptSpec spec{QStringLiteral("create_group_dialog"),
                            QStringLiteral("new_group"),
                            {TextPromptField{QStringLiteral("grp_name_opt"), {}, {}, false},
                             TextPromptField{QStringLiteral("members_csv"), {}, {}, true}},
                            QStringLiteral("create")};
  QCoro::Task<std::optional<QStringList>> asked = askTexts(this, spec);
  const std::optional<QStringList> texts = co_await asked;
  if (!self || !texts || texts->size() != 2) co_return;
  const QString name = texts->at(0);
  const QStringList members = membersFromText(texts->at(1));
  if (members.isEmpty()) co_return;
  auto groups = groups_;
  QCoro::Task<PostJsonResult> request = groups->createGroup(name, members);
  const PostJsonResult created = co_await request;
  if (!self) co_return;
  const QString id = json::text(created.json.value(QStringLiteral("id")));
  if (created.status != 200 || id.isEmpty()) {
    showSnack(this, t(QStringLiteral("grp_create_fail")));
    co_return;
  }
  push(groupDmLocation(id, name.isEmpty() ? members.join(QStringLiteral(", ")) : name));
}

QCoro::Task<> DMInboxPage::searchMessages() {
  QPointer<DMInboxPage> self(this);
  const TextPromptSpec spec{QStringLiteral("search_dms_dialog"),
                            QStringLiteral("search_dms"),
                            {TextPromptField{{}, QStringLiteral("search_filter_hint"), {}, true}},
                            QStringLiteral("search")};
  QCoro::Task<std::optional<QString>> asked = askText(this, spec);
  const std::optional<QString> query = co_await asked;
  if (!self || !query || query->isEmpty()) co_return;
  auto ops = messageOps_;
  QCoro::Task<std::optional<QList<QJsonObject>>> request = ops->searchDMs(*query);
  const std::optional<QList<QJsonObject>> results = co_await request;
  if (!self) co_return;
  if (!results) {
    showSnack(this, t(QStringLiteral("error_occurred")));
    co_return;
  }
  QList<DmSearchHit> hits;
  hits.reserve(results->size());
  for (const QJsonObject& item : *results) hits << DmSearchHit::fromJson(item);
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  QWidget* content = buildDmSearchResults(*query, hits, [self, sheet](const QString& target) {
    if (*sheet) (*sheet)->dismiss();
    // A search result is a detour: the inbox does not reload on return.
    if (self) Q_EMIT self->pushRequested(target);
  });
  *sheet = BottomSheet::open(this, content);
}

}  // namespace tavrune
