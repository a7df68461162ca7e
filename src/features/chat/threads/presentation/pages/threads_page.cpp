#include "features/chat/threads/presentation/pages/threads_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "features/chat/threads/presentation/controllers/threads_controller.h"
#include "features/chat/threads/presentation/views/threads_form_dialog.h"
#include "features/chat/threads/presentation/widgets/threads_app_bar.h"
#include "features/chat/threads/threads_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/tap_row.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// One thread of the list; a click anywhere but its button opens it.
class ThreadListRow : public TapRow {
 public:
  ThreadListRow(const ThreadSummary& thread, std::function<void()> onOpen, std::function<void()> onArchive,
                QWidget* parent)
      : TapRow(std::move(onOpen), parent) {
    const Theme& theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(14);
    row->addWidget(thread.archived ? materialIconLabel(QStringLiteral("archive"), 22, theme.onSurfaceVariant, this)
                                   : materialIconLabel(QStringLiteral("chat_bubble_outline"), 22, kBrand(), this));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = threadsPlainLabel(thread.title, this);
    title->setObjectName(QStringLiteral("thread_title"));
    if (thread.archived) title->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(title);
    QString subtitle = thread.by + QStringLiteral(" • ") + QString::number(thread.replies) + QLatin1Char(' ') +
                       L10n::t(QStringLiteral("replies_word"));
    if (thread.archived) subtitle += QStringLiteral(" • ") + L10n::t(QStringLiteral("archived_adj"));
    auto* sub = threadsPlainLabel(subtitle, this);
    sub->setObjectName(QStringLiteral("thread_subtitle"));
    QFont f = sub->font();
    f.setPixelSize(12);
    sub->setFont(f);
    sub->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("thread_archive"));
    button->setAutoRaise(true);
    const QString key = thread.archived ? QStringLiteral("unarchive") : QStringLiteral("archive");
    button->setIcon(materialIcon(key, theme.onSurfaceVariant, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(L10n::t(key));
    button->setAccessibleName(L10n::t(key));
    QObject::connect(button, &QToolButton::clicked, this, std::move(onArchive));
    row->addWidget(button);
  }
};

}  // namespace

ThreadsPage::ThreadsPage(QString channelId, QString channelName, RoutePusher pushRoute, QWidget* parent)
    : QWidget(parent),
      channelId_(std::move(channelId)),
      channelName_(std::move(channelName)),
      pushRoute_(std::move(pushRoute)) {
  setObjectName(QStringLiteral("threads_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new ThreadsAppBar(
      QStringLiteral("🧵 ") + channelName_ + QStringLiteral(" — ") + L10n::t(QStringLiteral("threads_suffix")), true,
      this);
  connect(bar, &ThreadsAppBar::backRequested, this, &ThreadsPage::backRequested);
  connect(bar->addAction(QStringLiteral("threads_add"), QStringLiteral("add"), L10n::t(QStringLiteral("add"))),
          &QToolButton::clicked, this, [this] { create(); });
  column->addWidget(bar);

  auto* bodyHost = new QWidget(this);
  body_ = new QStackedLayout(bodyHost);
  auto* spinnerPane = new QWidget(bodyHost);
  auto* spinnerBox = new QVBoxLayout(spinnerPane);
  spinner_ = new Spinner(32, spinnerPane);
  spinner_->setObjectName(QStringLiteral("threads_spinner"));
  spinnerBox->addWidget(spinner_, 0, Qt::AlignCenter);
  body_->addWidget(spinnerPane);
  empty_ = threadsHintLabel(L10n::t(QStringLiteral("no_threads")), bodyHost);
  empty_->setObjectName(QStringLiteral("threads_empty"));
  body_->addWidget(empty_);
  auto* scroll = new QScrollArea(bodyHost);
  scroll->setObjectName(QStringLiteral("threads_list"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  listPane_ = new QWidget(scroll);
  rows_ = new QVBoxLayout(listPane_);
  rows_->setContentsMargins(0, 4, 0, 4);
  rows_->setSpacing(0);
  rows_->addStretch(1);
  scroll->setWidget(listPane_);
  body_->addWidget(scroll);
  column->addWidget(bodyHost, 1);

  if (hasAppContainer()) {
    controller_ = appContainer().read(threadsControllerProvider);
    if (auto gateway = appContainer().read(gatewayClientProvider)) {
      connect(gateway.get(), &GatewayClient::event, this, &ThreadsPage::onEvent);
    }
  }
  rebuild();
  load();
}

void ThreadsPage::onEvent(const GwEvent& event) {
  const bool ours = event.c == channelId_ &&
                    (event.t == QLatin1String("THREAD_CREATE") || event.t == QLatin1String("THREAD_MESSAGE"));
  if (event.t == QLatin1String("__ready") || ours) load();
}

void ThreadsPage::rebuild() {
  if (loading_) {
    body_->setCurrentIndex(0);
    return;
  }
  while (rows_->count() > 1) {
    QLayoutItem* item = rows_->takeAt(0);
    delete item->widget();
    delete item;
  }
  int at = 0;
  for (const ThreadSummary& thread : threads_) {
    const QString id = thread.id;
    const QString title = thread.title;
    const bool archived = thread.archived;
    auto* row = new ThreadListRow(
        thread, [this, id, title] { openThread(id, title); }, [this, id, archived] { archive(id, !archived); },
        listPane_);
    row->setObjectName(QStringLiteral("thread_row_%1").arg(at));
    rows_->insertWidget(at++, row);
  }
  body_->setCurrentIndex(threads_.isEmpty() ? 1 : 2);
}

QCoro::Task<> ThreadsPage::load() {
  if (!controller_) co_return;
  QPointer<ThreadsPage> self(this);
  auto controller = controller_;
  std::optional<QList<ThreadSummary>> got;
  try {
    auto task = controller->getThreads(channelId_);
    got = co_await std::move(task);
  } catch (...) {
    // A failed load keeps the list shown.
  }
  if (!self) co_return;
  // A failed reload leaves the rows as they stand, and the keys' focus on
  // one of them.
  if (!got && !loading_) co_return;
  if (got) threads_ = std::move(*got);
  loading_ = false;
  rebuild();
}

QCoro::Task<> ThreadsPage::openThread(QString threadId, QString title) {
  if (!pushRoute_) co_return;
  QPointer<ThreadsPage> self(this);
  auto push = pushRoute_;
  auto opened = push(threadRoutePath(threadId, title));
  co_await std::move(opened);
  if (!self) co_return;
  load();
}

QCoro::Task<> ThreadsPage::archive(QString threadId, bool archived) {
  if (!controller_) co_return;
  QPointer<ThreadsPage> self(this);
  auto controller = controller_;
  auto task = controller->archiveThread(threadId, archived);
  const int status = co_await std::move(task);
  if (!self) co_return;
  load();
  showApiError(this, status);
}

QCoro::Task<> ThreadsPage::create() {
  if (!controller_) co_return;
  QPointer<ThreadsPage> self(this);
  auto controller = controller_;
  QList<ThreadsFormField> fields{{QStringLiteral("thread_title_field"), QStringLiteral("title_f"), {}, false, true},
                                 {QStringLiteral("thread_first_field"), QStringLiteral("first_msg"), {}, false, false}};
  auto asked = askThreadsForm(this, QStringLiteral("new_thread_dialog"), QStringLiteral("new_thread"), fields,
                              QStringLiteral("create"));
  const std::optional<QStringList> texts = co_await std::move(asked);
  if (!self || !texts) co_return;
  const QString title = texts->value(0).trimmed();
  if (title.isEmpty()) co_return;
  auto task = controller->createThread(channelId_, title, texts->value(1).trimmed());
  const PostJsonResult reply = co_await std::move(task);
  if (!self) co_return;
  if (reply.status == 200) {
    if (const std::optional<QString> id = createdThreadId(reply.json)) {
      openThread(*id, title);
    } else {
      // Created, but without an id there is no thread to open.
      showSnack(this, L10n::t(QStringLiteral("error_short")));
    }
  }
  load();
}

}  // namespace tavrune
