#include "features/games/party/presentation/party_prompts.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/time/clock.h"
#include "features/games/matchmaking/domain/match_credentials.h"
#include "features/games/matchmaking/matchmaking_providers.h"
#include "features/games/matchmaking/presentation/match_age_gate.h"
#include "features/games/matchmaking/presentation/match_entry.h"
#include "features/games/matchmaking/presentation/mm_game_picker.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/snack_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

enum PartyPromptAnswer { kPromptNone = 0, kPromptNo = 1, kPromptYes = 2 };

// Set while its prompt and the work after it run; cleared on every way out.
class PromptFlag {
 public:
  explicit PromptFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~PromptFlag() { flag_ = false; }
  PromptFlag(const PromptFlag&) = delete;
  PromptFlag& operator=(const PromptFlag&) = delete;

 private:
  bool& flag_;
};

bool& invitePromptShowing() {
  static bool showing = false;
  return showing;
}

bool& matchPromptShowing() {
  static bool showing = false;
  return showing;
}

QDialog* partyPromptDialog(QWidget* window, const QString& objectName, const QString& title, QVBoxLayout** column) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(objectName);
  dialog->setMinimumWidth(320);
  dialog->setMaximumWidth(460);
  *column = new QVBoxLayout(dialog);
  (*column)->setContentsMargins(24, 20, 16, 12);
  (*column)->setSpacing(12);
  addDialogTitle(dialog, *column, title);
  return dialog;
}

void addPromptActions(QDialog* dialog, QVBoxLayout* column, const QString& noText, const QString& yesText,
                      const QColor& yesColour) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* no = new QPushButton(noText, dialog);
  no->setObjectName(QStringLiteral("prompt_no"));
  setButtonVariant(no, ButtonVariant::text);
  auto* yes = new QPushButton(yesText, dialog);
  yes->setObjectName(QStringLiteral("prompt_yes"));
  setButtonVariant(yes, ButtonVariant::filled);
  yes->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;}").arg(yesColour.name()));
  row->addWidget(no);
  row->addWidget(yes);
  column->addLayout(row);
  QObject::connect(no, &QPushButton::clicked, dialog, [dialog] { dialog->done(kPromptNo); });
  QObject::connect(yes, &QPushButton::clicked, dialog, [dialog] { dialog->done(kPromptYes); });
}

}  // namespace

QCoro::Task<> showPartyInvitePrompt(QWidget* context, ProviderContainer& container, QJsonObject payload) {
  const QString from = json::text(payload.value(QLatin1String("from")));
  const QString partyId = json::text(payload.value(QLatin1String("partyId")));
  const qint64 expiresAt = json::toInt(payload.value(QLatin1String("expiresAt")));
  if (!context || from.isEmpty() || partyId.isEmpty() || invitePromptShowing()) co_return;
  if (expiresAt > 0 && expiresAt < Clock::instance().nowMs()) co_return;
  const PromptFlag flag(invitePromptShowing());
  QPointer<QWidget> home(context);
  const std::shared_ptr<PartyRepository> repository = container.read(partyRepositoryProvider);
  const std::shared_ptr<PartyController> controller = container.read(partyControllerProvider);

  QVBoxLayout* column = nullptr;
  QDialog* dialog = partyPromptDialog(context->window(), QStringLiteral("party_invite_prompt"),
                                      QStringLiteral("👥 ") + L10n::t(QStringLiteral("pty_invite_title")), &column);
  auto* who = new QLabel(from + QStringLiteral(" · ") + L10n::t(QStringLiteral("pty_invite_from")), dialog);
  who->setTextFormat(Qt::PlainText);
  QFont bold = who->font();
  bold.setBold(true);
  who->setFont(bold);
  column->addWidget(who);
  auto* body = new QLabel(L10n::t(QStringLiteral("pty_invite_body")), dialog);
  body->setWordWrap(true);
  body->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().onSurfaceVariant.name()));
  column->addWidget(body);
  addPromptActions(dialog, column, L10n::t(QStringLiteral("decline")), L10n::t(QStringLiteral("accept")), kBrand());
  if (expiresAt > 0) {
    QPointer<QDialog> open(dialog);
    Clock::instance().singleShot(expiresAt - Clock::instance().nowMs(), dialog, [open] {
      if (open) open->done(kPromptNone);
    });
  }
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int answer = co_await std::move(asked);
  if (!home) co_return;
  if (answer == kPromptYes) {
    QCoro::Task<PartyLoad> request = repository->accept(partyId);
    PartyLoad joined = co_await std::move(request);
    if (joined.decided) {
      controller->set(std::move(joined.party));
    } else if (home) {
      showSnack(home, L10n::t(QStringLiteral("pty_join_failed")));
    }
  } else if (answer == kPromptNo) {
    QCoro::Task<> declining = repository->decline(partyId);
    Q_UNUSED(declining)
  }
}

QCoro::Task<> showPartyMatchPrompt(QWidget* context, ProviderContainer& container, QJsonObject payload) {
  const QString matchId = json::text(payload.value(QLatin1String("matchId")));
  const MmGame* found = mmGameById(json::text(payload.value(QLatin1String("game"))));
  if (!context || matchId.isEmpty() || !found || matchPromptShowing()) co_return;
  const MmGame game = *found;
  const PromptFlag flag(matchPromptShowing());
  QPointer<QWidget> home(context);
  const std::shared_ptr<MatchmakingRemoteDataSource> source = container.read(matchmakingRemoteDataSourceProvider);

  QVBoxLayout* column = nullptr;
  QDialog* dialog = partyPromptDialog(context->window(), QStringLiteral("party_match_prompt"),
                                      QStringLiteral("🎮 ") + L10n::t(QStringLiteral("pty_match_title")), &column);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(mmGameBadge(game, 36, dialog));
  auto* text = new QLabel(L10n::t(game.titleKey) + QStringLiteral(" · ") + L10n::t(QStringLiteral("pty_match_body")),
                          dialog);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  row->addWidget(text, 1);
  column->addLayout(row);
  addPromptActions(dialog, column, L10n::t(QStringLiteral("cancel")), L10n::t(QStringLiteral("cv_join")), game.colour);
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int answer = co_await std::move(asked);
  if (answer != kPromptYes || !home) co_return;
  QCoro::Task<bool> gate = ensureMatchAgeGate(home);
  const bool consented = co_await std::move(gate);
  if (!consented || !home) co_return;

  MmRequest request = [source, matchId] { return source->join(matchId); };
  QCoro::Task<PostJsonResult> joining = mmWithAgeGate(home, request);
  const PostJsonResult reply = co_await std::move(joining);
  if (const std::optional<MatchCredentials> credentials = completeMatchCredentials(reply)) {
    if (!home) {
      leaveMatchQuietly(source);
      co_return;
    }
    QCoro::Task<> entering = enterMatchStandalone(home, game, *credentials);
    co_await std::move(entering);
    co_return;
  }
  if (!home || matchRefusalExplained(reply)) co_return;
  showSnack(home, L10n::t(reply.status == 404 ? QStringLiteral("mm_gone") : QStringLiteral("mm_error")));
}

}  // namespace tavrune
