#include "features/voice/meetings/presentation/meeting_host/meeting_entry.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/exceptions.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/server/server_config.h"
#include "core/session/session_notifier.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"
#include "features/voice/meetings/domain/meeting_code.h"
#include "features/voice/meetings/meetings_providers.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_row.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

bool startBusy = false;

// Clears the busy flag on every way out of a start.
struct BusyHold {
  BusyHold() { startBusy = true; }
  ~BusyHold() { startBusy = false; }
};

QString entryText(const QJsonObject& map, const char* key) {
  const QJsonValue v = map.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

QWidget* sheetRow(const QString& glyph, const QString& label, const QString& name, std::function<void()> onTap,
                  QWidget* parent) {
  auto* row = new TapRow(std::move(onTap), parent);
  row->setObjectName(name);
  row->setAccessibleName(label);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(14);
  auto* icon = new QLabel(row);
  icon->setPixmap(materialIcon(glyph, QColor(0xFFB5BAC1), 22).pixmap(22, 22));
  line->addWidget(icon);
  line->addWidget(plainLabel(label, row), 1);
  return row;
}

QString fmtWhen(qint64 epochSecs) {
  return QDateTime::fromSecsSinceEpoch(epochSecs).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

}  // namespace

bool meetingStartBusy() { return startBusy; }

void showMeetingMenu(QWidget* context, MeetingEntryEnv env) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("meeting_menu"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  QPointer<QWidget> ctx(context);
  // Each row closes the sheet, then runs with what the menu was opened with.
  const auto then = [sheet](std::function<void()> action) {
    return [sheet, action = std::move(action)] {
      if (*sheet) (*sheet)->dismiss();
      action();
    };
  };
  column->addWidget(sheetRow(QStringLiteral("video_call"), L10n::t(QStringLiteral("meet_now")),
                             QStringLiteral("meet_now_row"), then([ctx, env] {
                               QCoro::Task<> started = startMeeting(ctx, env);
                               Q_UNUSED(started)
                             }),
                             content));
  column->addWidget(sheetRow(QStringLiteral("event_note"), L10n::t(QStringLiteral("meet_my_meetings")),
                             QStringLiteral("meet_my_meetings_row"), then([ctx, env] {
                               if (ctx) showMyMeetings(ctx, env);
                             }),
                             content));
  *sheet = BottomSheet::open(context, content);
}

QCoro::Task<> startMeeting(QWidget* context, MeetingEntryEnv env) {
  if (startBusy || !env.meetings || !env.voice) co_return;
  BusyHold hold;
  QPointer<QWidget> ctx(context);
  QJsonObject reply;
  try {
    reply = co_await env.meetings->create();
  } catch (const ServerException& e) {
    showSnack(ctx, e.statusCode() == 503 ? L10n::t(QStringLiteral("meet_unavailable")) : e.message());
    co_return;
  } catch (...) {
    showSnack(ctx, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  const QString code = entryText(reply, "code");
  const QString token = entryText(reply, "token");
  const QString url = entryText(reply, "url");
  // A code from the reply names paths and the page's location: only a
  // well-formed one is used.
  if (!isMeetingCode(code) || token.isEmpty() || url.isEmpty()) {
    showSnack(ctx, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  const QString link = meetingLink(env.webBase, code);
  QPointer<VoiceSession> voice(env.voice);
  QPointer<Router> router(env.router);
  co_await voice->joinMeeting(token, url, reply.value(QStringLiteral("premium")) == QJsonValue(true),
                              entryText(reply, "room"), L10n::t(QStringLiteral("meet_title")), env.username, code, link);
  // Only the router decides: the control that started this is often gone by
  // now, as joining rebuilds the frame around it.
  if (router) openMeetingRoom(*router, code);
}

QCoro::Task<> joinExistingMeeting(QWidget* context, MeetingEntryEnv env, QString code) {
  if (!env.meetings || !env.voice || !isMeetingCode(code)) co_return;
  QPointer<QWidget> ctx(context);
  QJsonObject reply;
  try {
    reply = co_await env.meetings->join(code);
  } catch (const ServerException& e) {
    showSnack(ctx, e.message());
    co_return;
  } catch (...) {
    showSnack(ctx, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  const QString token = entryText(reply, "token");
  const QString url = entryText(reply, "url");
  if (token.isEmpty() || url.isEmpty()) {
    showSnack(ctx, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  QPointer<VoiceSession> voice(env.voice);
  QPointer<Router> router(env.router);
  co_await voice->joinMeeting(token, url, reply.value(QStringLiteral("premium")) == QJsonValue(true),
                              entryText(reply, "room"), L10n::t(QStringLiteral("meet_title")), env.username, code,
                              meetingLink(env.webBase, code));
  // Only the router decides: the control that started this is often gone by
  // now, as joining rebuilds the frame around it.
  if (router) openMeetingRoom(*router, code);
}

void showMyMeetings(QWidget* context, MeetingEntryEnv env) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("my_meetings"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(6);
  auto* heading = new QLabel(L10n::t(QStringLiteral("meet_my_meetings")), content);
  heading->setStyleSheet(QStringLiteral("font-weight:600;font-size:16px;"));
  column->addWidget(heading);
  auto* list = new QVBoxLayout;
  column->addLayout(list);
  auto* loading = new QLabel(L10n::t(QStringLiteral("meet_connecting")), content);
  list->addWidget(loading);
  QPointer<BottomSheet> sheet = BottomSheet::open(context, content);
  QPointer<QWidget> holder(content);
  QPointer<QWidget> ctx(context);
  auto load = [](MeetingEntryEnv env, QPointer<QWidget> holder, QVBoxLayout* list, QLabel* loading,
                 QPointer<BottomSheet> sheet, QPointer<QWidget> ctx) -> QCoro::Task<> {
    const QList<QJsonObject> meetings = co_await env.meetings->mine();
    if (!holder) co_return;
    delete loading;
    if (meetings.isEmpty()) {
      auto* none = new QLabel(L10n::t(QStringLiteral("meet_no_meetings")), holder);
      none->setObjectName(QStringLiteral("meet_no_meetings"));
      list->addWidget(none);
      co_return;
    }
    for (const QJsonObject& m : meetings) {
      const QString code = entryText(m, "code");
      if (!isMeetingCode(code)) continue;
      auto* row = new QWidget(holder);
      row->setObjectName(QStringLiteral("my_meeting_") + code);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(0, 4, 0, 4);
      const QString title = entryText(m, "title");
      auto* label = plainLabel((title.isEmpty() ? code : title) + QStringLiteral("\n") +
                                   fmtWhen(qint64(m.value(QStringLiteral("startsAt")).toDouble())),
                               row);
      line->addWidget(label, 1);
      const QString link = meetingLink(env.webBase, code);
      auto* copy = shellIconButton(QStringLiteral("content_copy"), L10n::t(QStringLiteral("meet_copy")), row);
      copy->setObjectName(QStringLiteral("my_meeting_copy"));
      QObject::connect(copy, &QToolButton::clicked, row, [row, link] {
        QApplication::clipboard()->setText(link);
        showSnack(row, L10n::t(QStringLiteral("meet_copied")));
      });
      line->addWidget(copy);
      auto* join = shellIconButton(QStringLiteral("login"), L10n::t(QStringLiteral("meet_join")), row);
      join->setObjectName(QStringLiteral("my_meeting_join"));
      QObject::connect(join, &QToolButton::clicked, row, [env, code, sheet, ctx] {
        if (sheet) sheet->dismiss();
        QCoro::Task<> joined = joinExistingMeeting(ctx, env, code);
        Q_UNUSED(joined)
      });
      line->addWidget(join);
      list->addWidget(row);
    }
  };
  QCoro::Task<> loaded = load(std::move(env), holder, list, loading, sheet, ctx);
  Q_UNUSED(loaded)
}

void showAppMeetingMenu(QWidget* context) {
  if (!hasAppContainer()) return;
  MeetingEntryEnv env;
  env.meetings = appContainer().read(meetingsDataSourceProvider);
  env.voice = appContainer().read(voiceSessionProvider).get();
  env.router = &appRouter();
  env.webBase = ServerConfig::webBase();
  env.username = session().username().value_or(QString());
  showMeetingMenu(context, std::move(env));
}

void openMeetingRoom(Router& router, const QString& code) {
  // A second page of one meeting would claim and release the view twice.
  router.bringToFront(meetingLocation(code));
}

}  // namespace tavrune
