/*
 * Shows the friends overview as one scrolling list and turns button presses into friend
 * operations. The controller holds the data; the page keeps only the set of operations still
 * running, which disables the matching accept and decline buttons. A change in the controller or
 * the identity store rebuilds the whole body, while gateway events make the controller load again
 * and so reach the page through the same signal. Presses go through act(), which asks if needed,
 * marks the operation as pending, awaits the controller and rebuilds.
 */
#include "features/identity/friends/presentation/pages/friends_page.h"

#include "shared/theme/text_color.h"
#include "shared/widgets/lazy_row_list.h"
#include "features/identity/friends/presentation/views/social_list_page.h"

#include "shared/widgets/app_bar.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/providers.h"
#include "core/format_helpers/labels.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/identity/friends/presentation/views/text_prompt_dialog.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/views/loading_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

// The list is created at first use, so an entry can be added during static initialization, and all
// friends pages share it.
QList<FriendMenuEntry>& friendMenuEntries() {
  static QList<FriendMenuEntry> entries;
  return entries;
}

// A count of 3 gives the translated heading followed by " — 3".
QString friendsHeading(const char* key, qsizetype count) {
  return t(QString::fromLatin1(key)) + QStringLiteral(" — ") + QString::number(count);
}

}  // namespace

// An entry whose object name is already held replaces the old one in its place, so adding it twice
// does not show it twice. Pages read the list while building rows, so a row that already exists
// keeps its menu until the next rebuild.
void addFriendMenuEntry(FriendMenuEntry entry) {
  QList<FriendMenuEntry>& entries = friendMenuEntries();
  for (FriendMenuEntry& held : entries) {
    if (held.objectName == entry.objectName) {
      held = std::move(entry);
      return;
    }
  }
  entries.append(std::move(entry));
}

FriendsPage::FriendsPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      controller_(container.read(friendsControllerProvider)),
      gateway_(container.read(gatewayClientProvider)),
      identity_(container.read(identityStoreProvider)) {
  setObjectName(QStringLiteral("friends_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = appBar(t(QStringLiteral("friends_h")), true, this, [this] { Q_EMIT backRequested(); });
  auto* add = shellIconButton(QStringLiteral("person_add"), t(QStringLiteral("add_friend")), bar, 22,
                              currentTheme().appBarForeground);
  add->setObjectName(QStringLiteral("add_friend_button"));
  bar->layout()->addWidget(add);
  connect(add, &QToolButton::clicked, this, [this] { addFriend(); });
  column->addWidget(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("friends_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // Lets the body follow the width of the view instead of keeping its own size.
  scroll_->setWidgetResizable(true);
  column->addWidget(scroll_, 1);

  connect(controller_.get(), &NotifierBase::changed, this, &FriendsPage::rebuild);
  connect(identity_.get(), &IdentityStore::changed, this, &FriendsPage::rebuild);
  connect(gateway_.get(), &GatewayClient::event, this, &FriendsPage::onGatewayEvent);
  // The controller may already hold an overview from an earlier reader, in which case no signal
  // would come to draw it.
  rebuild();
}

FriendsPage::~FriendsPage() = default;

// Accepting "anna" gives "accept|anna" and declining her gives "remove|anna", so the two are
// tracked apart.
QString FriendsPage::pendingKey(FriendAction action, const QString& username) {
  return friendActionName(action) + QLatin1Char('|') + username;
}

bool FriendsPage::pending(FriendAction action, const QString& username) const {
  return pending_.contains(pendingKey(action, username));
}

void FriendsPage::onGatewayEvent(const GwEvent& event) {
  if (event.t == QLatin1String("FRIEND_UPDATE") || event.t == QLatin1String("USERNAME_CHANGE") ||
      event.t == QLatin1String("__ready")) {
    // Several events in a row each start a load; the controller applies only the answer of the
    // newest.
    controller_->refresh();
  }
}

// Picks the body from the controller's state. The loading view appears only before the first
// answer, since a reload keeps the old overview and therefore the list.
void FriendsPage::rebuild() {
  QWidget* body = nullptr;
  if (controller_->isLoading()) {
    body = loadingView(nullptr);
  } else if (!controller_->overview()) {
    body = socialCentredNote(t(QStringLiteral("error_occurred")), nullptr);
    body->setObjectName(QStringLiteral("friends_error"));
  } else {
    body = buildList();
  }
  replaceScrollBody(scroll_, body);
}

// Needs an overview to be present, which rebuild() checks first. The sections come as incoming,
// outgoing, friends and blocked; empty ones are left out except for friends.
QWidget* FriendsPage::buildList() {
  const FriendsOverview& o = *controller_->overview();
  // Headers and rows in order; each is built only once the view comes near it.
  using Item = std::function<QWidget*(QWidget* list)>;
  QList<Item> items;
  auto header = [&items](const QString& text) {
    // The text is captured by value because the header may be built long after this function has
    // returned.
    items.append([text](QWidget* list) { return socialSectionHeader(text, list); });
  };
  if (!o.incoming.isEmpty()) {
    header(friendsHeading("incoming_hdr", o.incoming.size()));
    // Names are copied into the builders: `o` refers to the controller's overview, which a later
    // load can replace before the row is built.
    for (const QString& name : o.incoming) items.append([this, name](QWidget* list) { return requestRow(name, true, list); });
  }
  if (!o.outgoing.isEmpty()) {
    header(friendsHeading("outgoing_hdr", o.outgoing.size()));
    for (const QString& name : o.outgoing) items.append([this, name](QWidget* list) { return requestRow(name, false, list); });
  }
  // Shown even at 0, followed by the note that there are no friends.
  header(friendsHeading("friends_hdr", o.friends.size()));
  if (o.friends.isEmpty()) {
    items.append([](QWidget* list) -> QWidget* {
      auto* none = socialCentredNote(t(QStringLiteral("no_friends")), list);
      none->setObjectName(QStringLiteral("no_friends"));
      alignWithLayout(none);
      none->setContentsMargins(16, 4, 16, 4);
      return none;
    });
  }
  for (const Friend& f : o.friends) items.append([this, f](QWidget* list) { return friendRow(f, list); });
  if (!o.blocked.isEmpty()) {
    header(friendsHeading("blocked", o.blocked.size()));
    for (const QString& name : o.blocked) items.append([this, name](QWidget* list) { return blockedRow(name, list); });
  }
  // The builder carries its own copy of `items`, a cheap one since QList shares its data, and its
  // indexes match the row count given here.
  auto* list = new LazyRowList(static_cast<int>(items.size()),
                               [items](int i, QWidget* parent) { return items.at(i)(parent); }, false,
                               QMargins(0, 0, 0, 12));
  list->setObjectName(QStringLiteral("friends_list"));
  return list;
}

namespace {

// avatar | name (and subtitle) | trailing controls
QWidget* friendsRowFrame(QWidget* avatar, const QString& name, const QString& subtitle, bool mutedName,
                         QWidget* parent, QHBoxLayout** trailing) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("friend_row"));
  // Holds the plain username, so a row can be identified without reading its label.
  row->setProperty("username", name);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 6, 12, 6);
  line->setSpacing(12);
  // The avatar comes without a parent; the layout of `row` gives it one.
  line->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = plainLabel(name, row);
  title->setObjectName(QStringLiteral("row_title"));
  alignWithLayout(title);
  if (mutedName) {
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
    title->setPalette(pal);
  }
  texts->addWidget(title);
  if (!subtitle.isEmpty()) {
    auto* sub = plainLabel(subtitle, row);
    sub->setObjectName(QStringLiteral("row_subtitle"));
    alignWithLayout(sub);
    QFont font = sub->font();
    // A 10 point font becomes 8.5 points.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    sub->setFont(font);
    setTextColor(sub, currentTheme().onSurfaceVariant);
    texts->addWidget(sub);
  }
  // The stretch gives the texts the spare width, so controls the caller adds afterwards sit at the
  // right edge.
  line->addLayout(texts, 1);
  *trailing = line;
  return row;
}

}  // namespace

QWidget* FriendsPage::friendRow(const Friend& f, QWidget* parent) {
  // Resolved once, so the avatar, the subtitle and the `presence` property agree. The identity
  // store's change signal rebuilds the page and brings this up to date.
  const QString status = identity_->statusFor(f.username, f.status);
  QHBoxLayout* trailing = nullptr;
  QWidget* row = friendsRowFrame(presenceAvatar(f.username, status, 36, nullptr), f.username, statusLabel(status),
                                 false, parent, &trailing);
  row->setProperty("presence", status);
  auto* message = shellIconButton(QStringLiteral("chat_bubble"), t(QStringLiteral("message_l")), row);
  message->setObjectName(QStringLiteral("message_button"));
  const QString name = f.username;
  connect(message, &QToolButton::clicked, this, [this, name] {
    // Encoding keeps the name a single path segment: "a/b" becomes "a%2Fb".
    Q_EMIT pushRequested(QStringLiteral("/dm/") + QString::fromUtf8(QUrl::toPercentEncoding(name)));
  });
  trailing->addWidget(message);
  auto* more = shellIconButton(QStringLiteral("more_vert"), t(QStringLiteral("more")), row);
  more->setObjectName(QStringLiteral("friend_menu"));
  more->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more);
  // The invitations first, then what ends the friendship.
  QList<FriendMenuEntry> extras = friendMenuEntries();
  // Sorts a copy, leaving the shared list in the order of registration. The stable sort keeps that
  // order among equal places: places 2, 1, 2 come out as 1, then the first 2, then the second.
  std::stable_sort(extras.begin(), extras.end(),
                   [](const FriendMenuEntry& a, const FriendMenuEntry& b) { return a.place < b.place; });
  for (const FriendMenuEntry& entry : extras) {
    // An entry without `offered` is always shown. The answer is taken when the row is built, not
    // when the menu opens.
    if (entry.offered && !entry.offered()) continue;
    QAction* extra = menu->addAction(t(entry.textKey));
    extra->setObjectName(entry.objectName);
    // `run` is copied into the connection, so replacing the entry later does not affect this row.
    connect(extra, &QAction::triggered, this, [this, run = entry.run, name] { run(this, name); });
  }
  QAction* remove = menu->addAction(t(QStringLiteral("rm_friend")));
  remove->setObjectName(QStringLiteral("remove"));
  QAction* block = menu->addAction(t(QStringLiteral("block_v")));
  block->setObjectName(QStringLiteral("block"));
  connect(remove, &QAction::triggered, this, [this, name] { act(FriendAction::remove, name); });
  connect(block, &QAction::triggered, this, [this, name] { act(FriendAction::block, name); });
  more->setMenu(menu);
  trailing->addWidget(more);
  return row;
}

// Draws both directions of a request. Declining an incoming one and cancelling an outgoing one are
// the same `remove` operation, sent with false so that no question is asked.
QWidget* FriendsPage::requestRow(const QString& name, bool incoming, QWidget* parent) {
  QHBoxLayout* trailing = nullptr;
  QWidget* row = friendsRowFrame(presenceAvatar(name, std::nullopt, 36, nullptr), name,
                                 incoming ? QString() : t(QStringLiteral("pending_req")), false, parent, &trailing);
  if (incoming) {
    auto* accept = shellIconButton(QStringLiteral("check"), t(QStringLiteral("accept")), row, 22, QColor(0xFF3BA55D));
    accept->setObjectName(QStringLiteral("accept_button"));
    // act() rebuilds the list right after marking an operation, which is when this state takes
    // effect.
    accept->setEnabled(!pending(FriendAction::accept, name));
    connect(accept, &QToolButton::clicked, this, [this, name] { act(FriendAction::accept, name); });
    auto* decline = shellIconButton(QStringLiteral("close"), t(QStringLiteral("decline")), row, 22, QColor(0xFFED4245));
    decline->setObjectName(QStringLiteral("decline_button"));
    decline->setEnabled(!pending(FriendAction::remove, name));
    connect(decline, &QToolButton::clicked, this, [this, name] { act(FriendAction::remove, name, false); });
    trailing->addWidget(accept);
    trailing->addWidget(decline);
  } else {
    auto* cancel = shellIconButton(QStringLiteral("close"), t(QStringLiteral("cancel")), row);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    connect(cancel, &QToolButton::clicked, this, [this, name] { act(FriendAction::remove, name, false); });
    trailing->addWidget(cancel);
  }
  return row;
}

// A blocked user is shown with a muted name, no status and no subtitle.
QWidget* FriendsPage::blockedRow(const QString& name, QWidget* parent) {
  QHBoxLayout* trailing = nullptr;
  QWidget* row =
      friendsRowFrame(presenceAvatar(name, std::nullopt, 36, nullptr, QColor(0xFF80848E)), name, QString(), true,
                      parent, &trailing);
  auto* unblock = new QPushButton(t(QStringLiteral("unblock")), row);
  unblock->setObjectName(QStringLiteral("unblock_button"));
  setButtonVariant(unblock, ButtonVariant::text);
  connect(unblock, &QPushButton::clicked, this, [this, name] { act(FriendAction::unblock, name); });
  trailing->addWidget(unblock);
  return row;
}

// Answers true only when the service carried out the operation; a refused confirmation, a repeat
// of a running operation and a failure answer false. The username is taken by value because the
// rebuild below replaces the row it came from while the coroutine still needs it.
QCoro::Task<bool> FriendsPage::act(FriendAction action, QString username, bool confirm) {
  QPointer<FriendsPage> self(this);
  const QString key = pendingKey(action, username);
  if (pending_.contains(key)) co_return false;
  if (confirm && (action == FriendAction::block || action == FriendAction::remove)) {
    QCoro::Task<bool> asked = confirmAction(this, username + QStringLiteral("?"));
    const bool yes = co_await asked;
    if (!self || !yes) co_return false;
    // A second press may have started the same operation meanwhile.
    if (pending_.contains(key)) co_return false;
  }
  // Marked only after the confirmation, so a cancelled question leaves nothing pending.
  pending_.insert(key);
  rebuild();
  // This copy keeps the controller alive through the request even if the page is closed meanwhile.
  auto controller = controller_;
  QCoro::Task<VoidResult> request = controller->act(action, username);
  const VoidResult result = co_await request;
  // With the page gone, its members must not be touched, but the caller still learns the outcome.
  if (!self) co_return result.isRight();
  // After a success the controller has already awaited its reload, so the buttons stay disabled
  // until then.
  pending_.remove(key);
  if (result.isLeft()) showSnack(this, tServerError(result.failure().message));
  // A failed operation emits no `changed`, so without this the accept and decline buttons would
  // stay disabled.
  rebuild();
  co_return result.isRight();
}

QCoro::Task<> FriendsPage::addFriend() {
  QPointer<FriendsPage> self(this);
  TextPromptSpec spec{QStringLiteral("add_friend_dialog"), QStringLiteral("add_friend2"),
                      {TextPromptField{QStringLiteral("username"), {}, {}, true}}, QStringLiteral("send_req")};
  QCoro::Task<std::optional<QString>> asked = askText(this, spec);
  const std::optional<QString> name = co_await asked;
  // A closed dialog and an empty name both end here without a message.
  if (!self || !name || name->isEmpty()) co_return;
  // A request is not among the operations that ask for confirmation, so it is sent at once.
  QCoro::Task<bool> sent = act(FriendAction::request, *name);
  const bool ok = co_await sent;
  // Only success is announced here, since act() has already shown any error.
  if (self && ok) showSnack(this, *name + QLatin1Char(' ') + t(QStringLiteral("req_sent_to")));
}

}  // namespace tavrune
