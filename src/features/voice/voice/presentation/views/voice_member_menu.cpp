#include "features/voice/voice/presentation/views/voice_member_menu.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/domain/page/voice_member_menu.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "features/voice/voice/domain/page/voice_move_targets.h"
#include "features/voice/voice/presentation/views/voice_move_dialog.h"
#include "features/voice/voice/presentation/views/voice_report_dialog.h"
#include "features/voice/voice/presentation/views/voice_volume_sheet.h"
#include "features/voice/voice/voice_providers.h"
#include "features/voice/voice/presentation/controllers/voice_control_controller.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <QMenu>
#include <QUrl>
#include <QWidget>

namespace tavrune {

namespace {

std::shared_ptr<VoiceControlController> voiceControls() {
  return hasAppContainer() ? appContainer().read(voiceControlControllerProvider) : nullptr;
}

}  // namespace

VoiceMemberMenu::VoiceMemberMenu(QWidget* host, VoiceSession& session, QString channelId, bool isStage)
    : QObject(host), host_(host), session_(&session), channelId_(std::move(channelId)), isStage_(isStage) {}

QMenu* VoiceMemberMenu::open(const QString& name, const QPoint& globalPos) {
  if (!host_ || !session_) return nullptr;
  VoiceMenuSubject subject{name, isStage_, session_->stageSpeakers().contains(name.toLower()),
                           session_->isLocallyMuted(name), AppSettings::userVolume.value(name, 1.0)};
  if (session_->hasScreenAudio(name)) subject.screenAudioVolume = AppSettings::screenAudioVolume.value(name, 1.0);
  auto* menu = new QMenu(host_);
  menu->setObjectName(QStringLiteral("voiceMemberMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const VoiceMenuEntry& entry : voiceMemberMenuEntries(subject)) {
    if (entry.dividerBefore) menu->addSeparator();
    QAction* action = menu->addAction(entry.label);
    action->setObjectName(QStringLiteral("voiceMenu_") + entry.value);
    const QString value = entry.value;
    connect(action, &QAction::triggered, this, [this, value, name] { choose(value, name); });
  }
  menu->popup(globalPos);
  return menu;
}

void VoiceMemberMenu::choose(const QString& value, const QString& name) {
  if (value == QLatin1String("profile")) {
    Q_EMIT profileRequested(name);
  } else if (value == QLatin1String("dm")) {
    Q_EMIT pushRequested(QStringLiteral("/dm/") + QString::fromUtf8(QUrl::toPercentEncoding(name)));
  } else if (value == QLatin1String("volume") || value == QLatin1String("screenvolume")) {
    if (!host_ || !session_) return;
    const auto kind = value == QLatin1String("volume") ? VoiceVolumeSheet::Kind::Voice : VoiceVolumeSheet::Kind::ScreenAudio;
    BottomSheet::open(host_, new VoiceVolumeSheet(kind, name, *session_));
  } else if (value == QLatin1String("lmute")) {
    if (session_) session_->setLocalMute(name, !session_->isLocallyMuted(name));
  } else if (value == QLatin1String("srvmute")) {
    ignoreErrors(voiceMod(name, QStringLiteral("mute")));
  } else if (value == QLatin1String("srvdeafen")) {
    ignoreErrors(voiceMod(name, QStringLiteral("deafen")));
  } else if (value == QLatin1String("srvunmute")) {
    ignoreErrors(voiceMod(name, QStringLiteral("unmute")));
  } else if (value == QLatin1String("vkick")) {
    ignoreErrors(voiceSignal(name));
  } else if (value == QLatin1String("vmove")) {
    ignoreErrors(voiceMove(name));
  } else if (value == QLatin1String("report")) {
    ignoreErrors(report(name));
  } else if (value == QLatin1String("promote") || value == QLatin1String("demote")) {
    ignoreErrors(stageMod(name, value));
  }
}

QCoro::Task<> VoiceMemberMenu::voiceMod(QString name, QString action) {
  QPointer<VoiceMemberMenu> self(this);
  if (action != QLatin1String("unmute")) {
    // The action word as sent, so the user sees exactly what goes out.
    QCoro::Task<bool> asking = confirmAction(host_, name + QStringLiteral(": ") + action + QStringLiteral("?"));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) co_return;
  }
  std::shared_ptr<VoiceControlController> controls = voiceControls();
  if (!controls) co_return;
  QCoro::Task<int> sending = controls->modMember(action, channelId_, name);
  const int status = co_await std::move(sending);
  if (!self || !host_) co_return;
  showSnack(host_, voiceModOutcomeText(status, name + QStringLiteral(": '") + action + QStringLiteral("' ") + t("applied_w")));
}

QCoro::Task<> VoiceMemberMenu::voiceSignal(QString name) {
  QPointer<VoiceMemberMenu> self(this);
  QCoro::Task<bool> asking = confirmAction(host_, t("kick_from_voice") + QStringLiteral(" (") + name + QStringLiteral(")?"));
  const bool confirmed = co_await std::move(asking);
  if (!self || !confirmed) co_return;
  std::shared_ptr<VoiceControlController> controls = voiceControls();
  if (!controls) co_return;
  QCoro::Task<int> sending = controls->signal(QStringLiteral("disconnect"), channelId_, name);
  const int status = co_await std::move(sending);
  if (!self || !host_) co_return;
  showSnack(host_, voiceModOutcomeText(status, name + QStringLiteral(" ") + t("action_sent")));
}

QCoro::Task<> VoiceMemberMenu::voiceMove(QString name) {
  if (!hasAppContainer()) co_return;
  QPointer<VoiceMemberMenu> self(this);
  std::shared_ptr<GuildsController> guilds = appContainer().read(guildsControllerProvider);
  QList<Guild> list;
  try {
    QCoro::Task<QList<Guild>> loading = guilds->fetchFresh();
    list = co_await std::move(loading);
  } catch (...) {
    co_return;  // no list, no move; nothing to say
  }
  if (!self || !host_) co_return;
  QCoro::Task<std::optional<QString>> picking =
      pickVoiceMoveTarget(host_, name + QStringLiteral(" ") + t("move_where"), voiceMoveTargets(list, channelId_));
  const std::optional<QString> target = co_await std::move(picking);
  if (!self || !target) co_return;
  std::shared_ptr<VoiceControlController> controls = voiceControls();
  if (!controls) co_return;
  QCoro::Task<int> sending = controls->signal(QStringLiteral("move"), channelId_, name, *target);
  const int status = co_await std::move(sending);
  if (!self || !host_) co_return;
  showSnack(host_, voiceModOutcomeText(status, name + QStringLiteral(" ") + t("moving_w")));
}

QCoro::Task<> VoiceMemberMenu::report(QString name) {
  QPointer<VoiceMemberMenu> self(this);
  QCoro::Task<std::optional<VoiceReportChoice>> asking = askVoiceReport(host_, name);
  const std::optional<VoiceReportChoice> choice = co_await std::move(asking);
  if (!self || !choice || !hasAppContainer()) co_return;
  std::shared_ptr<ModerationController> moderation = appContainer().read(moderationControllerProvider);
  QCoro::Task<bool> sending = moderation->report(name, choice->category, choice->description, channelId_);
  const bool sent = co_await std::move(sending);
  if (!self || !host_) co_return;
  showSnack(host_, sent ? t("report_sent2") : t("error_short"));
}

QCoro::Task<> VoiceMemberMenu::stageMod(QString name, QString action) {
  QPointer<VoiceMemberMenu> self(this);
  std::shared_ptr<VoiceControlController> controls = voiceControls();
  if (!controls) co_return;
  QCoro::Task<> sending = controls->stageAction(action, channelId_, name);
  co_await std::move(sending);
  // The speaker set and the menu's label follow the service.
  if (!self || !session_) co_return;
  QCoro::Task<> reading = session_->syncStage();
  co_await std::move(reading);
}

}  // namespace tavrune
