#include "features/games/guestgame/presentation/guest_game_host_page.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/guestgame/data/guest_game_repository.h"
#include "features/games/guestgame/presentation/controllers/guest_lobby_watcher.h"
#include "features/games/guestgame/presentation/guest_game_link.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kGuestButtonSize = 40;

QLabel* guestSheetHeading(const QString& text, const QColor& colour, QWidget* parent) {
  auto* heading = new QLabel(text, parent);
  heading->setTextFormat(Qt::PlainText);
  QFont f = heading->font();
  f.setBold(true);
  heading->setFont(f);
  if (colour.isValid()) heading->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
  return heading;
}

}  // namespace

GuestGameHostPage::GuestGameHostPage(QString gameKey, QString code, QString room,
                                     std::shared_ptr<GuestGameRepository> repository, QWidget* parent)
    : QWidget(parent),
      gameKey_(std::move(gameKey)),
      code_(std::move(code)),
      room_(std::move(room)),
      repository_(std::move(repository)) {
  setObjectName(QStringLiteral("guest_game_host_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The host plays as themself; no voice room is joined here.
  column->addWidget(buildMmGamePageOrNotice(gameKey_, VoiceSession::instance(), room_), 1);
  guestsButton_ = new QToolButton(this);
  guestsButton_->setObjectName(QStringLiteral("gg_guests_button"));
  guestsButton_->setToolTip(L10n::t(QStringLiteral("gg_invite_title")));
  guestsButton_->setAccessibleName(L10n::t(QStringLiteral("gg_invite_title")));
  guestsButton_->setFixedSize(kGuestButtonSize, kGuestButtonSize);
  guestsButton_->setIcon(materialIcon(QStringLiteral("person_add"), Qt::white));
  guestsButton_->setIconSize(QSize(22, 22));
  guestsButton_->setCursor(Qt::PointingHandCursor);
  guestsButton_->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:none;border-radius:%2px;}")
                                   .arg(kBrand().name())
                                   .arg(kGuestButtonSize / 2));
  connect(guestsButton_, &QToolButton::clicked, this, [this] {
    QCoro::Task<> sheet = openGuestSheet();
    Q_UNUSED(sheet)
  });
  badge_ = new QLabel(this);
  badge_->setObjectName(QStringLiteral("gg_waiting_badge"));
  badge_->setAlignment(Qt::AlignCenter);
  badge_->setTextFormat(Qt::PlainText);
  badge_->setStyleSheet(QStringLiteral("QLabel{background:#ED4245;color:white;border-radius:9px;font-size:11px;"
                                       "font-weight:bold;padding:0 5px;}"));
  badge_->setMinimumSize(18, 18);
  badge_->hide();
  lobby_ = new GuestLobbyWatcher(repository_, code_, kBadgeMs, this);
  connect(lobby_, &GuestLobbyWatcher::changed, this, &GuestGameHostPage::refreshBadge);
  placeButton();
}

GuestGameHostPage::~GuestGameHostPage() {
  // Whatever closed the page, the guest game ends with it.
  QCoro::Task<> ending = repository_->end(code_);
  Q_UNUSED(ending)
}

QString GuestGameHostPage::link() const { return guestGameLink(code_); }

void GuestGameHostPage::refreshBadge() {
  const int waiting = lobby_->waitingCount();
  badge_->setText(badgeText(waiting));
  badge_->setVisible(waiting > 0);
  badge_->adjustSize();
  placeButton();
}

void GuestGameHostPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeButton();
}

void GuestGameHostPage::placeButton() {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const int x = rtl ? 10 : width() - 10 - kGuestButtonSize;
  guestsButton_->move(x, 8);
  guestsButton_->raise();
  // The count sits on the button's upper outer corner in either direction.
  badge_->move(x + kGuestButtonSize - badge_->width() + 4, 4);
  badge_->raise();
}

QCoro::Task<bool> GuestGameHostPage::confirmLeave() {
  if (lobby_->admittedCount() == 0) co_return true;
  auto* dialog = new QDialog(window());
  dialog->setObjectName(QStringLiteral("gg_end_dialog"));
  dialog->setMinimumWidth(320);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(12);
  addDialogTitle(dialog, column, L10n::t(QStringLiteral("gg_end_q")));
  auto* text = new QLabel(L10n::t(QStringLiteral("gg_end_q_desc")), dialog);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("gg_end_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* end = new QPushButton(L10n::t(QStringLiteral("gg_end")), dialog);
  end->setObjectName(QStringLiteral("gg_end_confirm"));
  setButtonVariant(end, ButtonVariant::filled);
  end->setStyleSheet(QStringLiteral("QPushButton{background:#ED4245;color:white;}"));
  row->addWidget(cancel);
  row->addWidget(end);
  column->addLayout(row);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(end, &QPushButton::clicked, dialog, &QDialog::accept);
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int result = co_await std::move(asked);
  co_return result == QDialog::Accepted;
}

void GuestGameHostPage::copyLink() {
  QApplication::clipboard()->setText(link());
  showSnack(this, L10n::t(QStringLiteral("gg_link_copied")));
}

QCoro::Task<> GuestGameHostPage::openGuestSheet() {
  QPointer<GuestGameHostPage> self(this);
  auto* sheet = new GuestSheet(repository_, code_, link(), [self] {
    if (self) self->copyLink();
  });
  QCoro::Task<> shown = showBottomSheet(this, sheet);
  co_await std::move(shown);
  if (self) lobby_->reload();
}

GuestSheet::GuestSheet(std::shared_ptr<GuestGameRepository> repository, QString code, QString link,
                       std::function<void()> copyLink, QWidget* parent)
    : QWidget(parent), link_(std::move(link)), copyLink_(std::move(copyLink)) {
  setObjectName(QStringLiteral("gg_guest_sheet"));
  const Theme& theme = currentTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(8);
  QLabel* title = guestSheetHeading(L10n::t(QStringLiteral("gg_invite_title")), {}, this);
  QFont tf = title->font();
  tf.setPixelSize(16);
  title->setFont(tf);
  column->addWidget(title);
  auto* hint = new QLabel(L10n::t(QStringLiteral("gg_invite_hint")), this);
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(theme.onSurfaceVariant.name()));
  column->addWidget(hint);
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("gg_link_box"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#gg_link_box{background:%1;border-radius:8px;}").arg(theme.inputFill.name()));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(10, 4, 4, 4);
  auto* linkText = new QLabel(box);
  linkText->setObjectName(QStringLiteral("gg_link"));
  linkText->setTextFormat(Qt::PlainText);
  linkText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  linkText->setText(link_);
  setPlainToolTip(linkText, link_);
  line->addWidget(linkText, 1);
  auto* copy = shellIconButton(QStringLiteral("content_copy"), L10n::t(QStringLiteral("copy")), box);
  copy->setObjectName(QStringLiteral("gg_copy"));
  connect(copy, &QToolButton::clicked, this, [this] {
    if (copyLink_) copyLink_();
  });
  line->addWidget(copy);
  column->addWidget(box);
  auto* list = new QWidget(this);
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 4, 0, 0);
  rows_->setSpacing(2);
  // Anyone with the link can join as a guest: the rows scroll within the
  // sheet and are built as the view comes near them.
  scroll_ = paneListScroll(QStringLiteral("gg_guests"), list, this);
  // The sheet's own ground shows through the list (a scroll area fills its
  // content with the page's).
  scroll_->viewport()->setAutoFillBackground(false);
  list->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);
  lobby_ = new GuestLobbyWatcher(std::move(repository), std::move(code), kReloadMs, this);
  connect(lobby_, &GuestLobbyWatcher::changed, this, &GuestSheet::rebuild);
  rebuild();
}

void GuestSheet::rebuild() {
  // Every reload draws the list again: the rows the host had reached stand again.
  const int keepBuilt = guestRows_ ? guestRows_->built() : 0;
  clearListRows(rows_, OldRows::goNextTurn);
  QWidget* list = rows_->parentWidget();
  const QList<GuestGameGuest>& guests = lobby_->guests();
  if (guests.isEmpty()) {
    auto* none = new QLabel(L10n::t(QStringLiteral("gg_no_guests")), list);
    none->setObjectName(QStringLiteral("gg_no_guests"));
    none->setAlignment(Qt::AlignCenter);
    none->setMinimumHeight(64);
    none->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
    rows_->addWidget(none);
    return;
  }
  // The waiting guests under their heading, then the playing ones under theirs.
  struct Entry {
    bool heading = false;
    bool admitted = false;
    GuestGameGuest guest;
  };
  QList<Entry> entries;
  for (const bool admitted : {false, true}) {
    bool headed = false;
    for (const GuestGameGuest& guest : guests) {
      if (guest.admitted != admitted) continue;
      if (!headed) entries.append(Entry{true, admitted, {}});
      headed = true;
      entries.append(Entry{false, admitted, guest});
    }
  }
  auto* rows = new LazyRowList(
      int(entries.size()),
      [this, entries](int i, QWidget* block) -> QWidget* {
        const Entry& entry = entries.at(i);
        if (entry.heading) {
          return entry.admitted ? guestSheetHeading(L10n::t(QStringLiteral("gg_playing")), {}, block)
                                : guestSheetHeading(L10n::t(QStringLiteral("gg_pending")), QColor(0xFFF0B232), block);
        }
        return guestRow(entry.guest, block);
      },
      false, QMargins(), rows_->spacing());
  rows_->addWidget(rows);
  rows_->addStretch(1);
  rows->buildAtLeast(keepBuilt);
  rows->attach(scroll_);
  guestRows_ = rows;
}

QWidget* GuestSheet::guestRow(const GuestGameGuest& guest, QWidget* parent) {
  const QColor green(0xFF3BA55D);
  auto* row = new QWidget(parent);
  row->setObjectName(guest.admitted ? QStringLiteral("gg_playing_row") : QStringLiteral("gg_waiting_row"));
  row->setProperty("guestId", guest.id);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(2, 2, 2, 2);
  line->setSpacing(10);
  line->addWidget(materialIconLabel(guest.admitted ? QStringLiteral("person") : QStringLiteral("person_outline"), 20,
                                    guest.admitted ? green : QColor(), row));
  line->addWidget(plainLabel(guest.name, row), 1);
  const QString id = guest.id;
  if (!guest.admitted) {
    auto* admit = new QPushButton(L10n::t(QStringLiteral("gg_admit")), row);
    admit->setObjectName(QStringLiteral("gg_admit"));
    setButtonVariant(admit, ButtonVariant::text);
    admit->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(green.name()));
    connect(admit, &QPushButton::clicked, this, [this, id] {
      QCoro::Task<> run = lobby_->admit(id);
      Q_UNUSED(run)
    });
    line->addWidget(admit);
  }
  auto* kick = shellIconButton(guest.admitted ? QStringLiteral("logout") : QStringLiteral("close"),
                               L10n::t(QStringLiteral("kick")), row);
  kick->setObjectName(QStringLiteral("gg_kick"));
  connect(kick, &QToolButton::clicked, this, [this, id] {
    QCoro::Task<> run = lobby_->kick(id);
    Q_UNUSED(run)
  });
  line->addWidget(kick);
  return row;
}

}  // namespace tavrune
