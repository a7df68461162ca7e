#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/events_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "core/time/clock.h"
#include "features/admin/events/events_providers.h"
#include "features/admin/events/presentation/controllers/events_controller.h"
#include "features/admin/guild_settings/domain/rules/guild_list_rules.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/event_editor_dialog.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* eventsMuted(const QString& text, QWidget* parent, bool small) {
  auto* label = plainLabel(text, parent);
  setTextColor(label, currentTheme().onSurfaceVariant);
  if (small) {
    QFont f = label->font();
    f.setPointSize(std::max(7, f.pointSize() - 2));
    label->setFont(f);
  }
  return label;
}

// An hour from now, local: where a new event, or one whose start cannot be
// read, opens.
QDateTime eventDefaultStart() { return Clock::instance().now().toLocalTime().addSecs(3600); }

}  // namespace

EventsPage::EventsPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("events_h"), parent),
      container_(container),
      gateway_(container.read(gatewayClientProvider)) {
  setObjectName(QStringLiteral("events_page"));
  addTitleAction(QStringLiteral("events_add"), QStringLiteral("add"), QStringLiteral("create"),
                 [this] { edit(std::nullopt); });
  if (gateway_) connect(gateway_.get(), &GatewayClient::event, this, &EventsPage::onGatewayEvent);
  start();
}

void EventsPage::onGatewayEvent(const GwEvent& event) {
  const bool ours = event.t == QLatin1String("EVENT_UPDATE") && event.g == guildId();
  if (ours || event.t == QLatin1String("__ready")) reload();
}

QCoro::Task<bool> EventsPage::readList() {
  QPointer<EventsPage> self(this);
  QCoro::Task<std::optional<QList<GuildEvent>>> request = container_.read(eventsControllerProvider)->getEvents(guildId());
  const std::optional<QList<GuildEvent>> events = co_await request;
  if (!self) co_return false;
  // A failed read keeps the list it had.
  if (events) self->events_ = *events;
  co_return events.has_value();
}

void EventsPage::edit(std::optional<GuildEvent> event) {
  auto run = [](QPointer<EventsPage> page, ProviderContainer* container,
                std::optional<GuildEvent> event) -> QCoro::Task<> {
    EventDraft draft{event ? event->title : QString(), event ? event->description : QString(), eventDefaultStart()};
    if (event) {
      const QDateTime start = QDateTime::fromString(event->startsAt, Qt::ISODateWithMs);
      if (start.isValid()) draft.start = start.toLocalTime();
    }
    QCoro::Task<std::optional<EventDraft>> asking = askEvent(page, !event, draft);
    const std::optional<EventDraft> answer = co_await asking;
    if (!page || !answer) co_return;
    const QString title = answer->title.trimmed();
    if (title.isEmpty()) co_return;
    const QString description = answer->description.trimmed();
    const QString start = eventStartText(answer->start);
    std::shared_ptr<EventsController> controller = container->read(eventsControllerProvider);
    page->writeThenReload(event ? controller->edit(event->id, title, description, start)
                                : controller->create(page->guildId(), title, description, start));
  };
  run(QPointer<EventsPage>(this), &container_, std::move(event));
}

void EventsPage::deleteEvent(qint64 eventId) {
  ProviderContainer* container = &container_;
  confirmedDelete([container, eventId] { return container->read(eventsControllerProvider)->deleteEvent(eventId); });
}

void EventsPage::rsvp(qint64 eventId) { writeThenReload(container_.read(eventsControllerProvider)->rsvp(eventId)); }

QWidget* EventsPage::card(const GuildEvent& event, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("event_card"));
  box->setAutoFillBackground(true);
  QPalette bp = box->palette();
  bp.setColor(QPalette::Window, theme.surface);
  box->setPalette(bp);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 8, 8, 8);
  line->setSpacing(10);
  auto* icon = new QLabel(box);
  icon->setPixmap(materialPixmap(QStringLiteral("event"), 24, kBrand()));
  line->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ElidedLabel(event.title, box);
  title->setObjectName(QStringLiteral("event_title"));
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  texts->addWidget(title);
  if (!event.description.isEmpty()) {
    auto* description = plainLabel(event.description, box);
    description->setObjectName(QStringLiteral("event_desc"));
    description->setWordWrap(true);
    alignWithLayout(description);
    texts->addWidget(description);
  }
  auto* counts = eventsMuted(adminListStamp(event.startsAt) + QStringLiteral(" • ") + QString::number(event.going) +
                                 QLatin1Char(' ') + t(QStringLiteral("going_word")),
                             box, true);
  counts->setObjectName(QStringLiteral("event_counts"));
  alignWithLayout(counts);
  texts->addWidget(counts);
  line->addLayout(texts, 1);
  auto* going = new QPushButton(t(event.mine ? QStringLiteral("rsvp_going") : QStringLiteral("join_v")), box);
  going->setObjectName(QStringLiteral("event_rsvp"));
  setButtonVariant(going, ButtonVariant::text);
  going->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(event.mine ? QStringLiteral("#57F287")
                                                                              : theme.onSurfaceVariant.name()));
  connect(going, &QPushButton::clicked, this, [this, id = event.id] { rsvp(id); });
  line->addWidget(going);
  QToolButton* editButton = shellIconButton(QStringLiteral("edit"), t(QStringLiteral("edit")), box, 18);
  editButton->setObjectName(QStringLiteral("event_edit"));
  connect(editButton, &QToolButton::clicked, this, [this, event] { edit(event); });
  line->addWidget(editButton);
  QToolButton* remove = shellIconButton(QStringLiteral("delete"), t(QStringLiteral("delete")), box, 18,
                                        QColor::fromRgba(brand::kDanger));
  remove->setObjectName(QStringLiteral("event_delete"));
  connect(remove, &QToolButton::clicked, this, [this, id = event.id] { deleteEvent(id); });
  line->addWidget(remove);
  return box;
}

QWidget* EventsPage::buildBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (events_.isEmpty()) {
    auto* empty = eventsMuted(t(QStringLiteral("no_events")), body, false);
    empty->setObjectName(QStringLiteral("events_empty"));
    empty->setAlignment(Qt::AlignCenter);
    column->addStretch(1);
    column->addWidget(empty);
    column->addStretch(1);
    return body;
  }
  // Cards are built as the view nears them.
  auto* cards = new LazyRowList(int(events_.size()), [this](int index, QWidget* list) -> QWidget* {
    auto* spaced = new QWidget(list);
    auto* gap = new QVBoxLayout(spaced);
    gap->setContentsMargins(0, 0, 0, 8);
    gap->addWidget(card(events_.at(index), spaced));
    return spaced;
  }, false, QMargins());
  column->addWidget(cards);
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("admin_list_scroll"))) cards->attach(scroll);
  column->addStretch(1);
  return body;
}

}  // namespace tavrune
