#include "features/games/party/presentation/party_page.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/app_kernel/server_error_text.h"
#include "core/json/json_read.h"
#include "core/voice_session/voice_session.h"
#include "features/games/matchmaking/data/datasources/matchmaking_remote_data_source.h"
#include "features/games/matchmaking/domain/match_credentials.h"
#include "features/games/matchmaking/presentation/match_age_gate.h"
#include "features/games/matchmaking/presentation/match_entry.h"
#include "features/games/matchmaking/presentation/mm_game_picker.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/games/party/data/party_repository.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kPartyMaxMembers = 12;

// The icon and the text sit together in the middle of however wide the
// button is, in either direction (a wide button's own icon drifts apart
// from its text right to left).
QPushButton* partyButton(const QString& objectName, const QString& glyph, const QString& text, ButtonVariant variant,
                         QWidget* parent, const QColor& colour = {}) {
  auto* button = new QPushButton(parent);
  button->setObjectName(objectName);
  button->setAccessibleName(text);
  setButtonVariant(button, variant);
  const QColor ink = colour.isValid()                    ? colour
                     : variant == ButtonVariant::filled ? currentTheme().onBrand
                                                        : kBrand();
  if (colour.isValid()) button->setStyleSheet(QStringLiteral("QPushButton{border-color:%1;}").arg(colour.name()));
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(6);
  row->addStretch(1);
  QLabel* icon = materialIconLabel(glyph, 18, ink, button);
  QLabel* label = plainLabel(text, button);
  label->setStyleSheet(QStringLiteral("QLabel{color:%1;font-weight:bold;background:transparent;}").arg(ink.name()));
  for (QLabel* part : {icon, label}) part->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(icon);
  row->addWidget(label);
  row->addStretch(1);
  button->setMinimumHeight(36);
  button->setMinimumWidth(label->sizeHint().width() + 18 + 6 + 24 + 8);
  return button;
}

QLabel* partyMemberAvatar(bool leader, QWidget* parent) {
  auto* avatar = new QLabel(parent);
  avatar->setFixedSize(36, 36);
  avatar->setAlignment(Qt::AlignCenter);
  const QColor fill = leader ? QColor(0xFFF0B232) : avatarFallbackColour();
  avatar->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:18px;}").arg(fill.name()));
  avatar->setPixmap(materialPixmap(leader ? QStringLiteral("star") : QStringLiteral("person"), 20, Qt::white,
                                   avatar->devicePixelRatioF()));
  return avatar;
}

// Picks a friend in a bottom sheet; none when it closed otherwise.
QCoro::Task<std::optional<QString>> pickPartyFriend(QWidget* context, QStringList names) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("pty_invite_sheet"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 12, 16, 16);
  auto* heading = new QLabel(L10n::t(QStringLiteral("pty_invite_friend")), content);
  QFont f = heading->font();
  f.setBold(true);
  f.setPixelSize(16);
  heading->setFont(f);
  column->addWidget(heading);
  auto chosen = std::make_shared<std::optional<QString>>();
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  // Any number of friends: the rows scroll within the sheet, built as the
  // view comes near them.
  auto* rows = new LazyRowList(
      int(names.size()),
      [chosen, sheet, names](int i, QWidget* block) -> QWidget* {
        const QString name = names.at(i);
        auto* row = new TapRow(
            [chosen, sheet, name] {
              *chosen = name;
              if (*sheet) (*sheet)->dismiss();
            },
            block);
        row->setObjectName(QStringLiteral("pty_candidate"));
        row->setProperty("username", name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 8, 4, 8);
        line->addWidget(materialIconLabel(QStringLiteral("person"), 20, {}, row));
        line->addWidget(plainLabel(name, row), 1);
        return row;
      },
      false, QMargins());
  QScrollArea* scroll = paneListScroll(QStringLiteral("pty_candidates"), rows, content);
  // The sheet's own ground shows through the list (a scroll area fills its
  // content with the page's).
  scroll->viewport()->setAutoFillBackground(false);
  rows->setAutoFillBackground(false);
  column->addWidget(scroll, 1);
  rows->attach(scroll);
  QCoro::Task<> shown = showBottomSheet(context, content, sheet.get());
  co_await std::move(shown);
  co_return *chosen;
}

}  // namespace

QStringList partyInviteCandidates(const QStringList& friends, const PartyView* party) {
  QStringList out;
  for (const QString& name : friends) {
    if (party && party->contains(name)) continue;
    out.append(name);
  }
  return out;
}

PartyPage::PartyPage(std::shared_ptr<PartyController> controller, std::shared_ptr<PartyRepository> repository,
                     std::shared_ptr<FriendsController> friends,
                     std::shared_ptr<MatchmakingRemoteDataSource> matchmaking, QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      repository_(std::move(repository)),
      friends_(std::move(friends)),
      matchmaking_(std::move(matchmaking)) {
  setObjectName(QStringLiteral("party_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->addWidget(pushedPageBar(L10n::t(QStringLiteral("pty_title")), this, [this] { Q_EMIT backRequested(); }));
  connect(controller_.get(), &PartyController::changed, this, &PartyPage::rebuild);
  rebuild();
}

void PartyPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (refreshed_) return;
  refreshed_ = true;
  QCoro::Task<> reload = controller_->refresh();
  Q_UNUSED(reload)
}

QString PartyPage::me() const {
  const QString voice = VoiceSession::instance().username();
  if (!voice.isEmpty()) return voice;
  return Prefs::getString(QStringLiteral("curUser")).value_or(QString());
}

void PartyPage::rebuild() {
  // Off the page at once, gone once the event that may have come from inside
  // it (an invite's click) is over.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  const std::optional<PartyView>& party = controller_->party();
  body_ = party ? partyView(*party, this) : emptyView(this);
  column_->addWidget(body_, 1);
}

QWidget* PartyPage::emptyView(QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("pty_empty_view"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(materialIconLabel(QStringLiteral("groups"), 72, currentTheme().onSurfaceVariant, view), 0,
                    Qt::AlignHCenter);
  auto* text = new QLabel(L10n::t(QStringLiteral("pty_empty")), view);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* invite = partyButton(QStringLiteral("pty_invite"), QStringLiteral("person_add"),
                             L10n::t(QStringLiteral("pty_invite_friend")), ButtonVariant::filled, view);
  invite->setEnabled(!busy_);
  connect(invite, &QPushButton::clicked, this, [this] { QCoro::Task<> run = this->invite(); Q_UNUSED(run) });
  column->addWidget(invite, 0, Qt::AlignHCenter);
  column->addStretch(2);
  return view;
}

QWidget* PartyPage::partyView(const PartyView& party, QWidget* parent) {
  const QString me = this->me();
  const bool leader = party.amLeader(me);
  auto* list = new QWidget(parent);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(6);
  auto* heading = new QLabel(L10n::t(QStringLiteral("pty_members")) + QStringLiteral(" · ") +
                                 QString::number(party.members.size()) + QLatin1Char('/') +
                                 QString::number(kPartyMaxMembers),
                             list);
  heading->setObjectName(QStringLiteral("pty_heading"));
  heading->setTextFormat(Qt::PlainText);
  QFont hf = heading->font();
  hf.setBold(true);
  heading->setFont(hf);
  column->addWidget(heading);
  for (const PartyMember& member : party.members) {
    auto* tile = new QWidget(list);
    tile->setObjectName(QStringLiteral("pty_member"));
    tile->setProperty("username", member.name);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(partyMemberAvatar(member.leader, tile));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* memberName = plainLabel(member.name, tile);
    // A Latin name in a right-to-left page still starts at the avatar.
    memberName->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                             (tile->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    texts->addWidget(memberName);
    if (member.leader) {
      auto* role = new QLabel(L10n::t(QStringLiteral("pty_leader")), tile);
      role->setStyleSheet(QStringLiteral("color:#F0B232;font-size:12px;"));
      texts->addWidget(role);
    }
    row->addLayout(texts, 1);
    const QString name = member.name;
    if (leader && name.toLower() != party.leaderName.toLower() && name.toLower() != me.toLower()) {
      auto* remove = shellIconButton(QStringLiteral("close"), L10n::t(QStringLiteral("pty_kick")), tile);
      remove->setObjectName(QStringLiteral("pty_kick"));
      remove->setEnabled(!busy_);
      connect(remove, &QToolButton::clicked, this, [this, name] {
        QCoro::Task<> run = runAction([this, name] { return kick(name); });
        Q_UNUSED(run)
      });
      row->addWidget(remove);
    }
    column->addWidget(tile);
  }
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  auto* invite = partyButton(QStringLiteral("pty_invite"), QStringLiteral("person_add"),
                             L10n::t(QStringLiteral("pty_invite_friend")), ButtonVariant::outlined, list);
  invite->setEnabled(!busy_);
  connect(invite, &QPushButton::clicked, this, [this] { QCoro::Task<> run = this->invite(); Q_UNUSED(run) });
  auto* leave = partyButton(QStringLiteral("pty_leave"), QStringLiteral("logout"), L10n::t(QStringLiteral("cv_leave")),
                            ButtonVariant::outlined, list, QColor(0xFFED4245));
  leave->setEnabled(!busy_);
  connect(leave, &QPushButton::clicked, this, [this] {
    QCoro::Task<> run = runAction([this] { return this->leave(); });
    Q_UNUSED(run)
  });
  buttons->addWidget(invite, 1);
  buttons->addWidget(leave);
  column->addSpacing(8);
  column->addLayout(buttons);
  if (leader) {
    auto* find = partyButton(QStringLiteral("pty_find_match"), QStringLiteral("sports_esports"),
                             L10n::t(QStringLiteral("pty_find_match")), ButtonVariant::filled, list);
    find->setFixedHeight(48);
    find->setEnabled(!busy_);
    connect(find, &QPushButton::clicked, this, [this] { QCoro::Task<> run = this->queue(); Q_UNUSED(run) });
    column->addWidget(find);
  } else {
    auto* hint = new QLabel(L10n::t(QStringLiteral("pty_wait_leader")), list);
    hint->setObjectName(QStringLiteral("pty_wait_leader"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().onSurfaceVariant.name()));
    column->addWidget(hint);
  }
  column->addStretch(1);
  return paneListScroll(QStringLiteral("pty_scroll"), list, parent);
}

void PartyPage::say(const QString& text) {
  if (isVisible()) showSnack(this, text);
}

QCoro::Task<> PartyPage::runAction(std::function<QCoro::Task<>()> action) {
  if (busy_) co_return;
  QPointer<PartyPage> self(this);
  busy_ = true;
  rebuild();
  try {
    QCoro::Task<> running = action();
    co_await std::move(running);
  } catch (...) {
    if (self) {
      busy_ = false;
      rebuild();
    }
    throw;
  }
  if (!self) co_return;
  busy_ = false;
  rebuild();
}

QCoro::Task<> PartyPage::invite() {
  if (busy_) co_return;
  QPointer<PartyPage> self(this);
  QStringList friends;
  if (friends_ && friends_->overview()) {
    for (const Friend& f : friends_->overview()->friends) friends.append(f.username);
  }
  const std::optional<PartyView>& party = controller_->party();
  const QStringList candidates = partyInviteCandidates(friends, party ? &*party : nullptr);
  if (candidates.isEmpty()) {
    say(L10n::t(QStringLiteral("pty_no_friends")));
    co_return;
  }
  QCoro::Task<std::optional<QString>> picking = pickPartyFriend(this, candidates);
  const std::optional<QString> name = co_await std::move(picking);
  if (!self || !name) co_return;
  const QString invited = *name;
  QCoro::Task<> run = runAction([this, invited]() -> QCoro::Task<> {
    QPointer<PartyPage> page(this);
    const std::shared_ptr<PartyRepository> repository = repository_;
    const std::shared_ptr<PartyController> controller = controller_;
    QCoro::Task<PartyCallResult> request = repository->invite(invited);
    const PartyCallResult result = co_await std::move(request);
    if (!result.ok) {
      if (page) page->say(result.error.isEmpty() ? L10n::t(QStringLiteral("pty_invite_failed")) : result.error);
      co_return;
    }
    QCoro::Task<> reload = controller->refresh();
    co_await std::move(reload);
    if (page) page->say(invited + QStringLiteral(" — ") + L10n::t(QStringLiteral("pty_invited")));
  });
  co_await std::move(run);
}

QCoro::Task<> PartyPage::kick(QString name) {
  QPointer<PartyPage> self(this);
  const std::shared_ptr<PartyRepository> repository = repository_;
  const std::shared_ptr<PartyController> controller = controller_;
  QCoro::Task<PartyCallResult> request = repository->kick(name);
  const PartyCallResult result = co_await std::move(request);
  if (!result.ok) {
    if (self) say(result.error.isEmpty() ? L10n::t(QStringLiteral("pty_kick_failed")) : result.error);
    co_return;
  }
  QCoro::Task<> reload = controller->refresh();
  co_await std::move(reload);
}

QCoro::Task<> PartyPage::leave() {
  const std::shared_ptr<PartyRepository> repository = repository_;
  const std::shared_ptr<PartyController> controller = controller_;
  QCoro::Task<> request = repository->leave();
  co_await std::move(request);
  controller->clear();
}

QCoro::Task<> PartyPage::queue() {
  if (busy_) co_return;
  QPointer<PartyPage> self(this);
  QCoro::Task<std::optional<MmGame>> picking = pickMmGame(QPointer<QWidget>(this), QStringLiteral("pty_pick_game"));
  const std::optional<MmGame> game = co_await std::move(picking);
  if (!self || !game) co_return;
  QCoro::Task<bool> gate = ensureMatchAgeGate(QPointer<QWidget>(this));
  const bool consented = co_await std::move(gate);
  if (!self || !consented) co_return;
  const MmGame picked = *game;
  QCoro::Task<> run = runAction([this, picked]() -> QCoro::Task<> {
    QPointer<PartyPage> page(this);
    const std::shared_ptr<PartyRepository> repository = repository_;
    const std::shared_ptr<MatchmakingRemoteDataSource> matchmaking = matchmaking_;
    const QString key = picked.key;
    MmRequest request = [repository, key] { return repository->queue(key); };
    QCoro::Task<PostJsonResult> queueing = mmWithAgeGate(QPointer<QWidget>(this), request);
    const PostJsonResult reply = co_await std::move(queueing);
    if (!page) co_return;
    if (reply.status != 200) {
      if (!matchRefusalExplained(reply)) {
        page->say(tServerError(matchReplyError(reply), QStringLiteral("pty_queue_failed")));
      }
      co_return;
    }
    QCoro::Task<PostJsonResult> asking = matchmaking->status();
    const PostJsonResult status = co_await std::move(asking);
    if (!page) co_return;
    std::optional<MatchCredentials> credentials = completeMatchCredentials(status);
    // Only the match of the game just picked is the party's.
    if (json::text(status.json.value(QLatin1String("game"))) != key) credentials.reset();
    if (!credentials) {
      page->say(L10n::t(QStringLiteral("mm_error")));
      co_return;
    }
    QCoro::Task<> entering = enterMatchStandalone(QPointer<QWidget>(page.data()), picked, *credentials);
    co_await std::move(entering);
  });
  co_await std::move(run);
}

}  // namespace tavrune
