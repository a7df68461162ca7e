#include "features/games/matchmaking/presentation/match_voice.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/games/matchmaking/matchmaking_providers.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/theme/brand.h"
#include "shared/views/list_state.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

const QColor kMatchVoiceRed(0xFFED4245);

QLabel* matchVoiceText(const QString& text, int px, bool bold, const QString& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;%3").arg(colour).arg(px).arg(bold ? "font-weight:bold;" : ""));
  return label;
}

// Mic and players, rebuilt from the session on each change.
class MatchVoiceButtons : public QWidget {
 public:
  MatchVoiceButtons(VoiceSession& session, QWidget* parent) : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("matchVoiceButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    mic_ = new QToolButton(this);
    mic_->setObjectName(QStringLiteral("matchVoiceMic"));
    mic_->setToolTip(L10n::t(QStringLiteral("mm_mic")));
    mic_->setAutoRaise(true);
    connect(mic_, &QToolButton::clicked, this, [this] {
      if (session_) ignoreErrors([](QPointer<VoiceSession> s) -> QCoro::Task<> {
        if (!s) co_return;
        QCoro::Task<std::optional<QString>> toggling = s->toggleMic();
        co_await std::move(toggling);
      }(session_));
    });
    row->addWidget(mic_);
    QToolButton* players = shellIconButton(QStringLiteral("record_voice_over"), L10n::t(QStringLiteral("mm_voice_players")),
                                           this, 20, QColor(0xFFDBDEE1));
    players->setObjectName(QStringLiteral("matchVoicePlayers"));
    connect(players, &QToolButton::clicked, this, [this] {
      if (session_) ignoreErrors(showMatchVoiceSheet(QPointer<QWidget>(this), *session_));
    });
    row->addWidget(players);
    connect(&session, &VoiceSession::changed, this, &MatchVoiceButtons::refresh);
    refresh();
  }

 private:
  void refresh() {
    if (!session_) return;
    const bool on = session_->micOn();
    mic_->setIcon(materialIcon(on ? QStringLiteral("mic") : QStringLiteral("mic_off"), on ? QColor(0xFFDBDEE1) : kMatchVoiceRed, 20));
    mic_->setProperty("micOn", on);
  }

  QPointer<VoiceSession> session_;
  QToolButton* mic_;
};

QCoro::Task<> addMatchFriend(QPointer<QWidget> context, QString identity) {
  if (!hasAppContainer()) co_return;
  std::shared_ptr<FriendsController> friends = appContainer().read(friendsControllerProvider);
  QCoro::Task<VoidResult> acting = friends->act(FriendAction::request, identity);
  const VoidResult result = co_await std::move(acting);
  if (context) showSnack(context, L10n::t(result.isRight() ? QStringLiteral("mm_friend_sent") : QStringLiteral("error_occurred")));
}

QCoro::Task<> blockMatchPlayer(QPointer<QWidget> context, QString identity) {
  QCoro::Task<bool> asking = confirmAction(context, identity + QLatin1Char(' ') + L10n::t(QStringLiteral("mm_block_q")));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !context || !hasAppContainer()) co_return;
  // Held for the request: the controller lives while someone holds it.
  std::shared_ptr<FriendsController> friends = appContainer().read(friendsControllerProvider);
  QCoro::Task<VoidResult> acting = friends->act(FriendAction::block, identity);
  const VoidResult result = co_await std::move(acting);
  if (!context) co_return;
  showSnack(context, result.isRight() ? L10n::t(QStringLiteral("mm_blocked_done"))
                                      : tServerError(result.failure().message, QStringLiteral("error_occurred")));
}

QCoro::Task<> reportMatchPlayer(QPointer<QWidget> context, QString identity, QString room) {
  if (!context) co_return;
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("matchReportDialog"));
  dialog->setStyleSheet(QStringLiteral("QDialog#matchReportDialog{background:#1B2029;} QDialog#matchReportDialog QLabel{color:white;}"));
  dialog->setMinimumWidth(340);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(20, 18, 16, 12);
  column->setSpacing(12);
  column->addWidget(matchVoiceText(identity + QLatin1Char(' ') + L10n::t(QStringLiteral("report_word")), 16, false,
                                   QStringLiteral("white"), dialog));
  auto* reason = new QComboBox(dialog);
  reason->setObjectName(QStringLiteral("matchReportReason"));
  const struct {
    const char* reason;
    const char* key;
  } reasons[] = {{"harassment", "cat_harassment"}, {"abuse", "cat_abuse"},     {"threat", "cat_threat"},
                 {"csam", "cat_csam"},             {"selfharm", "cat_selfharm"}, {"spam", "cat_spam"},
                 {"copyright", "cat_copyright"},   {"other", "cat_other"}};
  for (const auto& r : reasons) reason->addItem(L10n::t(QString::fromLatin1(r.key)), QString::fromLatin1(r.reason));
  column->addWidget(reason);
  auto* desc = new QLineEdit(dialog);
  desc->setObjectName(QStringLiteral("matchReportDesc"));
  desc->setPlaceholderText(L10n::t(QStringLiteral("desc")));
  column->addWidget(desc);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setFlat(true);
  auto* send = new QPushButton(L10n::t(QStringLiteral("report_h")), dialog);
  send->setObjectName(QStringLiteral("matchReportSend"));
  send->setStyleSheet(QStringLiteral("QPushButton{background:#ED4245;color:white;border:none;border-radius:6px;padding:6px 16px;}"));
  row->addWidget(cancel);
  row->addWidget(send);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(send, &QPushButton::clicked, dialog, &QDialog::accept);
  QPointer<QComboBox> reasonBox(reason);
  QPointer<QLineEdit> descField(desc);
  QString category = QStringLiteral("other");
  QString description;
  // Read before the dialog is deleted.
  QObject::connect(dialog, &QDialog::accepted, dialog, [&category, &description, reasonBox, descField] {
    if (reasonBox && reasonBox->currentIndex() >= 0) category = reasonBox->currentData().toString();
    if (descField) description = descField->text().trimmed();
  });
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int answer = co_await std::move(shown);
  if (answer != QDialog::Accepted || !context || !hasAppContainer()) co_return;
  std::shared_ptr<ModerationController> moderation = appContainer().read(moderationControllerProvider);
  QCoro::Task<bool> reporting = moderation->report(identity, category, description, room);
  const bool sent = co_await std::move(reporting);
  if (context) showSnack(context, L10n::t(sent ? QStringLiteral("report_sent2") : QStringLiteral("error_short")));
}

// One row of the players sheet.
QWidget* matchPlayerRow(VoiceSession& session, const QString& identity, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("matchPlayer_") + identity);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(10);
  line->addWidget(materialIconLabel(QStringLiteral("person"), 22, QColor(0xFFB5BAC1), row));
  auto* middle = new QVBoxLayout;
  middle->setSpacing(2);
  middle->addWidget(matchVoiceText(identity, 14, false, QStringLiteral("white"), row));
  auto* volumeRow = new QHBoxLayout;
  volumeRow->addWidget(materialIconLabel(QStringLiteral("volume_up"), 14, QColor(0xFF949BA4), row));
  auto* slider = new QSlider(Qt::Horizontal, row);
  slider->setObjectName(QStringLiteral("matchPlayerVolume"));
  slider->setRange(0, 200);
  slider->setValue(int(std::clamp(session.userVolume(identity), 0.0, 2.0) * 100));
  QPointer<VoiceSession> held(&session);
  QObject::connect(slider, &QSlider::valueChanged, row, [held, identity](int v) {
    if (held) held->setUserVolume(identity, v / 100.0);
  });
  volumeRow->addWidget(slider, 1);
  middle->addLayout(volumeRow);
  line->addLayout(middle, 1);
  const bool muted = session.isLocallyMuted(identity);
  QToolButton* mute = shellIconButton(muted ? QStringLiteral("volume_off") : QStringLiteral("volume_up"),
                                      L10n::t(QStringLiteral("mm_voice_players")), row, 20,
                                      muted ? kMatchVoiceRed : QColor(0xFFDBDEE1));
  mute->setObjectName(QStringLiteral("matchPlayerMute"));
  QObject::connect(mute, &QToolButton::clicked, row, [held, identity, muted] {
    if (held) held->setLocalMute(identity, !muted);
  });
  line->addWidget(mute);
  QToolButton* more = shellIconButton(QStringLiteral("more_vert"), QString(), row, 20, QColor(0xFFDBDEE1));
  more->setObjectName(QStringLiteral("matchPlayerMenu"));
  more->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more);
  menu->setStyleSheet(QStringLiteral("QMenu{background:#23272A;color:white;} QMenu::item{min-height:48px;padding:0 16px;}"));
  QAction* addFriend = menu->addAction(L10n::t(QStringLiteral("mm_add_friend")));
  addFriend->setObjectName(QStringLiteral("friend"));
  QAction* report = menu->addAction(L10n::t(QStringLiteral("report_h")));
  report->setObjectName(QStringLiteral("report"));
  QAction* block = menu->addAction(L10n::t(QStringLiteral("block_v")));
  block->setObjectName(QStringLiteral("block"));
  QPointer<QWidget> context(parent->window());
  QObject::connect(addFriend, &QAction::triggered, row, [context, identity] { ignoreErrors(addMatchFriend(context, identity)); });
  QObject::connect(report, &QAction::triggered, row, [context, identity, held] {
    if (held) ignoreErrors(reportMatchPlayer(context, identity, held->channelId()));
  });
  QObject::connect(block, &QAction::triggered, row, [context, identity] { ignoreErrors(blockMatchPlayer(context, identity)); });
  more->setMenu(menu);
  line->addWidget(more);
  return row;
}

// The players sheet's content, redrawn from the session.
class MatchPlayersSheet : public QWidget {
 public:
  explicit MatchPlayersSheet(VoiceSession& session) : session_(&session) {
    setObjectName(QStringLiteral("matchPlayersSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#matchPlayersSheet{background:#1B2029;}"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 16, 20, 20);
    column_->setSpacing(6);
    connect(&session, &VoiceSession::changed, this, &MatchPlayersSheet::redraw);
    redraw();
  }

 private:
  // Rows are rebuilt only when who is there or who is muted changes, so a
  // volume slider being dragged (which makes the session notify) stays.
  void redraw() {
    if (!session_) return;
    QStringList others = session_->otherParticipants();
    std::sort(others.begin(), others.end());
    QStringList shape;
    for (const QString& identity : others) shape << identity + (session_->isLocallyMuted(identity) ? "+m" : "");
    if (drawn_ && shape == shape_) return;
    drawn_ = true;
    shape_ = shape;
    clearListRows(column_, OldRows::goNextTurn);
    column_->addWidget(matchVoiceText(L10n::t(QStringLiteral("mm_voice_players")), 16, true, QStringLiteral("white"), this));
    if (others.isEmpty()) {
      auto* none = matchVoiceText(L10n::t(QStringLiteral("bs_waiting_players")), 13, false, QStringLiteral("#80848E"), this);
      none->setObjectName(QStringLiteral("matchPlayersNone"));
      none->setContentsMargins(20, 20, 20, 20);
      column_->addWidget(none);
    }
    for (const QString& identity : others) column_->addWidget(matchPlayerRow(*session_, identity, this));
  }

  QPointer<VoiceSession> session_;
  QVBoxLayout* column_;
  QStringList shape_;
  bool drawn_ = false;
};

QString voteCountText(const VoiceSession& session, const char* mode) {
  return QString::number(session.voteCounts().value(QString::fromLatin1(mode), 0));
}

// The vote sheet's content: the countdown ticks each second while shown.
class MatchVoteSheet : public QWidget {
 public:
  explicit MatchVoteSheet(VoiceSession& session) : session_(&session) {
    setObjectName(QStringLiteral("matchVoteSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#matchVoteSheet{background:#1B2029;}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(6);
    column->addWidget(matchVoiceText(L10n::t(QStringLiteral("mm_vote_title")), 16, true, QStringLiteral("white"), this));
    hint_ = matchVoiceText(QString(), 12, false, QStringLiteral("#949BA4"), this);
    hint_->setObjectName(QStringLiteral("matchVoteHint"));
    column->addWidget(hint_);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(10);
    global_ = voteChip(QStringLiteral("🌐 ") + L10n::t(QStringLiteral("mm_vote_global")), MatchVoiceMode::Global);
    team_ = voteChip(QStringLiteral("🔒 ") + L10n::t(QStringLiteral("mm_vote_team")), MatchVoiceMode::Team);
    choices->addWidget(global_, 1);
    choices->addWidget(team_, 1);
    column->addLayout(choices);
    ticker_ = Clock::instance().createTimer(this);
    connect(ticker_, &Timer::timeout, this, &MatchVoteSheet::redraw);
    ticker_->start(1000);
    connect(&session, &VoiceSession::changed, this, &MatchVoteSheet::redraw);
    redraw();
  }

 private:
  QPushButton* voteChip(const QString& label, MatchVoiceMode mode) {
    auto* chip = new QPushButton(this);
    chip->setObjectName(mode == MatchVoiceMode::Global ? QStringLiteral("matchVoteGlobal") : QStringLiteral("matchVoteTeam"));
    chip->setMinimumHeight(64);
    auto* inside = new QVBoxLayout(chip);
    inside->addWidget(matchVoiceText(label, 14, true, QStringLiteral("white"), chip), 0, Qt::AlignHCenter);
    auto* count = matchVoiceText(QString(), 13, false, QStringLiteral("#949BA4"), chip);
    count->setObjectName(QStringLiteral("matchVoteCount"));
    inside->addWidget(count, 0, Qt::AlignHCenter);
    connect(chip, &QPushButton::clicked, this, [this, mode] { vote(mode); });
    return chip;
  }

  void vote(MatchVoiceMode mode) {
    if (!session_) return;
    session_->markMyVote(mode);
    if (!hasAppContainer()) return;
    auto run = [](std::shared_ptr<MatchmakingRemoteDataSource> source, QString text) -> QCoro::Task<> {
      QCoro::Task<int> sending = source->voiceVote(text);
      co_await std::move(sending);
    };
    ignoreErrors(run(appContainer().read(matchmakingRemoteDataSourceProvider),
                     mode == MatchVoiceMode::Global ? QStringLiteral("global") : QStringLiteral("team")));
  }

  void paintChip(QPushButton* chip, bool selected, const QString& count) {
    QColor fill = kBrand();
    fill.setAlphaF(0.22);
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton{background:%1;border:1.5px solid %2;border-radius:10px;}")
                                       .arg(fill.name(QColor::HexArgb), kBrand().name())
                                 : QStringLiteral("QPushButton{background:#23272A;border:1px solid rgba(255,255,255,26);"
                                                  "border-radius:10px;}"));
    chip->setProperty("selected", selected);
    if (auto* label = chip->findChild<QLabel*>(QStringLiteral("matchVoteCount"))) label->setText(count);
  }

  void redraw() {
    if (!session_) return;
    if (!session_->inMatch() || session_->matchVoiceMode()) {
      // Decided or left: the sheet goes, once.
      for (QObject* up = parent(); up; up = up->parent()) {
        auto* sheet = qobject_cast<BottomSheet*>(up);
        if (!sheet) continue;
        if (!sheet->isClosing()) sheet->dismiss();
        break;
      }
      ticker_->stop();
      return;
    }
    const int left = matchVoteSecondsLeft(session_->voteDeadline(), Clock::instance().nowMs());
    hint_->setText(L10n::t(QStringLiteral("mm_vote_hint")) + QStringLiteral("  ·  ") + QString::number(left) + QLatin1Char('s'));
    const std::optional<QString>& mine = session_->myVote();
    paintChip(global_, mine && *mine == QLatin1String("global"), voteCountText(*session_, "global"));
    paintChip(team_, mine && *mine == QLatin1String("team"), voteCountText(*session_, "team"));
  }

  QPointer<VoiceSession> session_;
  QLabel* hint_;
  QPushButton* global_;
  QPushButton* team_;
  Timer* ticker_;
};

}  // namespace

int matchVoteSecondsLeft(qint64 deadlineMs, qint64 nowMs) {
  const qint64 left = deadlineMs - nowMs;
  if (deadlineMs <= 0 || left <= 0) return 0;
  return int((left + 999) / 1000);
}

QWidget* matchVoiceButton(VoiceSession& session, QWidget* parent) {
  if (!session.inMatch()) return nullptr;
  return new MatchVoiceButtons(session, parent);
}

QCoro::Task<> showMatchVoiceSheet(QPointer<QWidget> context, VoiceSession& session) {
  if (!context) co_return;
  QCoro::Task<> shown = showBottomSheet(context, new MatchPlayersSheet(session));
  co_await std::move(shown);
}

QCoro::Task<> showMatchVoteSheet(QPointer<QWidget> context, VoiceSession& session) {
  if (!context || !session.inMatch() || session.matchVoiceMode()) co_return;
  QCoro::Task<> shown = showBottomSheet(context, new MatchVoteSheet(session));
  co_await std::move(shown);
}

}  // namespace tavrune
