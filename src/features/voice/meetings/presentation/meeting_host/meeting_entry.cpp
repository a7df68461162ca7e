/*
 * Runs the meeting flows from the menu to the meeting page: start now, schedule for later, list
 * and join. An instant start and a join by code both ask the service for a token and an address,
 * hand them to the voice session and then bring the meeting page to the front; scheduling ends in
 * a dialog with the link instead. The menu drops the tasks these coroutines return, so they run on
 * by themselves and find out after a wait what is still there. Codes taken from replies must pass
 * isMeetingCode before they go into a link or a route.
 */
#include "features/voice/meetings/presentation/meeting_host/meeting_entry.h"

#include "core/app_kernel/l10n.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/server/server_config.h"
#include "core/session/session_notifier.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"
#include "features/voice/meetings/domain/meeting_code.h"
#include "features/voice/meetings/meetings_providers.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_dialog.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/date_time_pick.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// One flag for the whole process, not one per window. No lock guards it, so starts belong on the
// GUI thread.
bool startBusy = false;

// Clears the busy flag on every way out of a start.
struct BusyHold {
  // The flag is set, not counted: a second hold that ended early would clear it under the first.
  // startMeeting therefore tests the flag before it makes a hold.
  BusyHold() { startBusy = true; }
  ~BusyHold() { startBusy = false; }
};

// A missing key or a value of another type, such as the number 7, reads as an empty string, so
// callers need only one test for "not usable".
QString entryText(const QJsonObject& map, const char* key) {
  const QJsonValue v = map.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

// The text sits in a child label, so the row itself carries it as its accessible name too;
// otherwise the tappable widget would have none of its own.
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

// Seconds since the epoch, shown in the time zone of this machine: 0 reads "01.01.1970 00:00" in
// UTC and "01.01.1970 03:00" at UTC+3.
QString fmtWhen(qint64 epochSecs) {
  return QDateTime::fromSecsSinceEpoch(epochSecs).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The start as the meeting flows write it: "Starts: 07.03.2025 09:05".
QString startsText(qint64 epochSecs) {
  return L10n::t(QStringLiteral("meet_starts")) + QStringLiteral(": ") + fmtWhen(epochSecs);
}

// The last second of the year 9999: a start past it is no time at all.
constexpr qint64 kLastStartSecs = 253'402'300'799;

// The same message for a refused create, whether now or later.
void tellCreateFailed(QWidget* context, std::exception_ptr failure) {
  // `failure` must not be null. It is thrown again only so that the catch clauses can sort it by
  // type: a 503 gets a text of its own, another ServerException shows the message it carries, and
  // the rest gets the general error text.
  try {
    std::rethrow_exception(failure);
  } catch (const ServerException& e) {
    showSnack(context, e.statusCode() == 503 ? L10n::t(QStringLiteral("meet_unavailable")) : e.message());
  } catch (...) {
    showSnack(context, L10n::t(QStringLiteral("error_occurred")));
  }
}

// Copies a meeting's link; the note shows on `noteOn`'s window (the one under
// the dialog: on the dialog's own it would lie on its buttons).
QToolButton* copyLinkButton(const QString& name, const QString& link, QPointer<QWidget> noteOn, QWidget* parent) {
  auto* copy = shellIconButton(QStringLiteral("content_copy"), L10n::t(QStringLiteral("meet_share_short")), parent);
  copy->setObjectName(name);
  QObject::connect(copy, &QToolButton::clicked, parent, [link, noteOn] {
    QApplication::clipboard()->setText(link);
    showSnack(noteOn, L10n::t(QStringLiteral("meet_copied")));
  });
  return copy;
}

}  // namespace

bool meetingStartBusy() { return startBusy; }

void showMeetingMenu(QWidget* context, MeetingEntryEnv env) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("meeting_menu"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  // The rows are built before the sheet exists, so they share this holder, which is filled at the
  // end by BottomSheet::open. A plain QPointer copied into their closures would stay null and the
  // sheet would not close.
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
                               // Dropping the task does not stop the coroutine; it goes on from
                               // the event loop with its own copy of `env`. A vanished window is
                               // no obstacle here, since startMeeting uses the context only for
                               // its notes.
                               QCoro::Task<> started = startMeeting(ctx, env);
                               Q_UNUSED(started)
                             }),
                             content));
  column->addWidget(sheetRow(QStringLiteral("schedule"), L10n::t(QStringLiteral("meet_schedule")),
                             QStringLiteral("meet_schedule_row"), then([ctx, env] {
                               // The pickers and the dialog that follow lie over this window, so
                               // there is nothing to ask once it is gone.
                               if (!ctx) return;
                               QCoro::Task<> scheduled = scheduleMeeting(ctx, env);
                               Q_UNUSED(scheduled)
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
  // The test and the hold below have no wait between them, so of two quick taps the second already
  // finds the flag set.
  if (startBusy || !env.meetings || !env.voice) co_return;
  // Lives in the coroutine's frame: the flag stays set across both waits, the create and the join,
  // and clears at whichever co_return ends the flow.
  BusyHold hold;
  QPointer<QWidget> ctx(context);
  QJsonObject reply;
  std::exception_ptr failure;
  try {
    // Called without a start time, for a meeting that begins now; scheduleMeeting passes one.
    reply = co_await env.meetings->create();
  } catch (...) {
    // Kept for tellCreateFailed, which serves both kinds of create; a null `failure` afterwards
    // means that `reply` was filled.
    failure = std::current_exception();
  }
  if (failure) {
    tellCreateFailed(ctx, failure);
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
  // Only a JSON true counts for "premium": a missing key, the number 1 or the string "true" all
  // compare unequal and give false.
  co_await voice->joinMeeting(token, url, reply.value(QStringLiteral("premium")) == QJsonValue(true),
                              entryText(reply, "room"), L10n::t(QStringLiteral("meet_title")), env.username, code, link);
  // Only the router decides: the control that started this is often gone by
  // now, as joining rebuilds the frame around it.
  if (router) openMeetingRoom(*router, code);
}

QCoro::Task<> scheduleMeeting(QWidget* context, MeetingEntryEnv env) {
  if (!env.meetings) co_return;
  QPointer<QWidget> ctx(context);
  const QDateTime now = Clock::instance().now().toLocalTime();
  // The day and the time offered both come from this one value, so they agree across midnight: at
  // 23:30 the pickers start from tomorrow and 00:30, not from today and 00:30, which would lie in
  // the past.
  const QDateTime inAnHour = now.addSecs(60 * 60);
  // The last day on offer is 2'592'000 seconds ahead, which is 30 days of 86'400 seconds.
  const std::optional<QDate> day = co_await askDate(context, QStringLiteral("meet_schedule"), now.date(),
                                                    inAnHour.date(), now.addSecs(2'592'000).date());
  // Each picker waits for the user, and the window can close meanwhile; that is why `ctx` is
  // looked at again after each of the two.
  if (!day || !ctx) co_return;
  const std::optional<QTime> time = co_await askTime(ctx, QStringLiteral("meet_schedule"), inAnHour.time());
  if (!time || !ctx) co_return;
  // Read as local time on the full minute. The test below asks the clock anew instead of using
  // `now`, since the pickers may have stood open for a while: 14:30 today, chosen at 14:29 but
  // confirmed at 14:31, is dropped.
  const QDateTime start(*day, QTime(time->hour(), time->minute()), Qt::LocalTime);
  // A start that is not ahead is no meeting to plan; nothing is said.
  if (!start.isValid() || start <= Clock::instance().now()) co_return;
  QJsonObject reply;
  std::exception_ptr failure;
  try {
    // The service gets seconds since the epoch, which mean the same moment in each time zone.
    reply = co_await env.meetings->create(start.toSecsSinceEpoch());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    tellCreateFailed(ctx, failure);
    co_return;
  }
  const QString code = entryText(reply, "code");
  // The create has gone through by now; only the dialog with the link is left out when the code is
  // not well formed or the window is gone.
  if (!isMeetingCode(code) || !ctx) co_return;
  showScheduledMeeting(ctx, meetingLink(env.webBase, code), start.toSecsSinceEpoch());
}

// Takes the finished link and the start in seconds since the epoch, and makes no request of its
// own.
void showScheduledMeeting(QWidget* context, const QString& link, qint64 startsAt) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = meetingDialog(context, QStringLiteral("meet_scheduled_dialog"),
                                  L10n::t(QStringLiteral("meet_scheduled")), &column);
  QLabel* when = plainLabel(startsText(startsAt), dialog);
  when->setObjectName(QStringLiteral("meet_scheduled_when"));
  when->setStyleSheet(QStringLiteral("font-weight:700;"));
  column->addWidget(when);
  QLabel* created = plainLabel(L10n::t(QStringLiteral("meet_scheduled_created")), dialog);
  created->setWordWrap(true);
  created->setStyleSheet(QStringLiteral("font-size:12px;"));
  column->addWidget(created);
  column->addWidget(meetingLinkText(link, QStringLiteral("meet_scheduled_link"), dialog));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* copy = meetingDialogButton(L10n::t(QStringLiteral("meet_copy")), QStringLiteral("meet_scheduled_copy"), dialog);
  copy->setIcon(materialIcon(QStringLiteral("content_copy"), {}, 18));
  QPointer<QWidget> ctx(context);
  QObject::connect(copy, &QPushButton::clicked, dialog, [ctx, link] {
    QApplication::clipboard()->setText(link);
    // Under the dialog, whose own buttons the note would cover; the dialog
    // stays open.
    showSnack(ctx, L10n::t(QStringLiteral("meet_copied")));
  });
  row->addWidget(copy);
  QPushButton* close = meetingDialogButton(L10n::t(QStringLiteral("meet_close")), QStringLiteral("meet_scheduled_close"), dialog);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(close);
  column->addLayout(row);
  // open() returns at once, unlike exec(), so the dialog outlives this call. The handlers above
  // therefore hold copies of the link and the context, not references to the parameters.
  dialog->open();
}

// Trades a known code for a token and an address, then joins and opens the page as startMeeting
// does. `env` and `code` come by value because the coroutine outlives the call: a reference could
// point at something the caller has already let go when the first wait ends.
QCoro::Task<> joinExistingMeeting(QWidget* context, MeetingEntryEnv env, QString code) {
  if (!env.meetings || !env.voice || !isMeetingCode(code)) co_return;
  QPointer<QWidget> ctx(context);
  QJsonObject reply;
  try {
    reply = co_await env.meetings->join(code);
  } catch (const ServerException& e) {
    // The exception's own message is shown for each status, 503 included, unlike in
    // tellCreateFailed.
    showSnack(ctx, e.message());
    co_return;
  } catch (...) {
    showSnack(ctx, L10n::t(QStringLiteral("error_occurred")));
    co_return;
  }
  const QString token = entryText(reply, "token");
  const QString url = entryText(reply, "url");
  // The reply needs no code here, since the given one was checked on entry; without a token or an
  // address there is no room to connect to.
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

// The dialog opens at once with a spinner, and the coroutine below swaps that for the list or the
// "no meetings" text when the reply is in.
void showMyMeetings(QWidget* context, MeetingEntryEnv env) {
  if (!env.meetings) return;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = meetingDialog(context, QStringLiteral("my_meetings"), L10n::t(QStringLiteral("meet_my_meetings")),
                                  &column);
  auto* content = new QWidget(dialog);
  content->setFixedWidth(340);
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  auto* loading = new Spinner(28, content);
  loading->setObjectName(QStringLiteral("my_meetings_loading"));
  list->addWidget(loading, 0, Qt::AlignHCenter);
  column->addWidget(content);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  QPushButton* close = meetingDialogButton(L10n::t(QStringLiteral("meet_close")), QStringLiteral("my_meetings_close"), dialog);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addWidget(close);
  column->addLayout(actions);
  dialog->open();
  QPointer<QDialog> holder(dialog);
  QPointer<QWidget> ctx(context);
  // Captures nothing and gets all it needs as parameters. A coroutine keeps its parameters in its
  // own frame, while captures live in the lambda object, which is gone when this function returns,
  // long before the reply arrives.
  auto load = [](MeetingEntryEnv env, QPointer<QDialog> holder, QWidget* content, QVBoxLayout* list, QWidget* loading,
                 QPointer<QWidget> ctx) -> QCoro::Task<> {
    const QList<QJsonObject> meetings = co_await env.meetings->mine();
    // `content`, `list` and `loading` are plain pointers to parts of the dialog. If it was closed
    // during the wait they all point to freed memory, so this test has to stay ahead of their
    // first use.
    if (!holder) co_return;
    // Deleting the spinner also takes it out of `list`, so what is added next stands in its place.
    delete loading;
    if (meetings.isEmpty()) {
      auto* none = plainLabel(L10n::t(QStringLiteral("meet_no_meetings")), content);
      none->setObjectName(QStringLiteral("meet_no_meetings"));
      list->addWidget(none);
      co_return;
    }
    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("my_meetings_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows lie on the dialog's own ground.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    rows->setAutoFillBackground(false);
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    for (const QJsonObject& m : meetings) {
      const QString code = entryText(m, "code");
      // A code from the reply names the link and the join path: only a
      // well-formed one is listed.
      if (!isMeetingCode(code)) continue;
      auto* row = new QWidget(rows);
      row->setObjectName(QStringLiteral("my_meeting_") + code);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(0, 4, 0, 4);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(0);
      const QString title = entryText(m, "title");
      // A long title ends in "…" and leaves the row's buttons in view.
      auto* titleLabel = new ElidedLabel(title.isEmpty() ? L10n::t(QStringLiteral("meet_title")) : title, row);
      titleLabel->setObjectName(QStringLiteral("my_meeting_title"));
      texts->addWidget(titleLabel);
      // Where no usable number comes back, 0 stands in: the meeting stays listed and can be
      // joined, and its date reads as the epoch, "01.01.1970 01:00" at UTC+1.
      const qint64 startsAt =
          json::numberWithin(m.value(QStringLiteral("startsAt")), 0, kLastStartSecs).value_or(0);
      QLabel* when = plainLabel(startsText(startsAt), row);
      when->setObjectName(QStringLiteral("my_meeting_when"));
      when->setStyleSheet(QStringLiteral("font-size:12px;"));
      texts->addWidget(when);
      line->addLayout(texts, 1);
      line->addWidget(copyLinkButton(QStringLiteral("my_meeting_copy"), meetingLink(env.webBase, code), ctx, row));
      auto* join = shellIconButton(QStringLiteral("login"), L10n::t(QStringLiteral("meet_join")), row);
      join->setIcon(materialIcon(QStringLiteral("login"), QColor(0xFF23A55A), 20));
      join->setObjectName(QStringLiteral("my_meeting_join"));
      // Joining goes on after this dialog is closed, so its notes go to `ctx`, the window under
      // it. Deletion on close waits for the event loop, so the captures still hold for the line
      // after accept(), and the coroutine then works with its own copies.
      QObject::connect(join, &QToolButton::clicked, row, [env, code, holder, ctx] {
        if (holder) holder->accept();
        QCoro::Task<> joined = joinExistingMeeting(ctx, env, code);
        Q_UNUSED(joined)
      });
      line->addWidget(join);
      rowsColumn->addWidget(row);
    }
    // Takes up spare height, so that a few rows stay together at the top.
    rowsColumn->addStretch(1);
    // The rows are all in place before the height is measured: a hint of 200 gives a least height
    // of 200, while one of 900 is cut to 360 and the rest scrolls.
    scroll->setWidget(rows);
    // As tall as the rows, up to a height that leaves the dialog on screen.
    scroll->setMinimumHeight(std::min(rows->sizeHint().height(), 360));
    list->addWidget(scroll);
  };
  // Runs up to its first wait inside this call and goes on later from the event loop. `env` can be
  // moved, as nothing below needs it.
  QCoro::Task<> loaded = load(std::move(env), holder, content, list, loading, ctx);
  Q_UNUSED(loaded)
}

// Gathers the environment anew each time the menu opens, so it carries the server address and user
// name of that moment; the flows started from this menu keep those values. Without an app
// container no menu appears.
void showAppMeetingMenu(QWidget* context) {
  if (!hasAppContainer()) return;
  MeetingEntryEnv env;
  env.meetings = appContainer().read(meetingsDataSourceProvider);
  env.voice = keptValue(appContainer(), voiceSessionProvider);
  env.router = &appRouter();
  env.webBase = ServerConfig::webBase();
  // A session without a user name gives an empty string, not a refusal.
  env.username = session().username().value_or(QString());
  showMeetingMenu(context, std::move(env));
}

// The last step of both joining flows. The code becomes part of a route, so it must be well
// formed; both callers have checked it by then.
void openMeetingRoom(Router& router, const QString& code) {
  // A second page of one meeting would claim and release the view twice.
  router.bringToFront(meetingLocation(code));
}

}  // namespace tavrune
