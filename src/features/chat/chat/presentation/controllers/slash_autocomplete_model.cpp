#include "features/chat/chat/presentation/controllers/slash_autocomplete_model.h"

#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"

#include <QPointer>

namespace tavrune {

SlashAutocompleteModel::SlashAutocompleteModel(QString channelId, QString command, QString option, GatewayClient* gateway,
                                               QObject* parent)
    : QObject(parent), channelId_(std::move(channelId)), command_(std::move(command)), option_(std::move(option)) {
  pause_ = Clock::instance().createTimer(this);
  pause_->setSingleShot(true);
  connect(pause_, &Timer::timeout, this, [this] { request(pending_); });
  if (gateway) connect(gateway, &GatewayClient::event, this, &SlashAutocompleteModel::take);
}

void SlashAutocompleteModel::setText(const QString& text) {
  pending_ = text;  // untrimmed: the bot sees what stands in the field
  pause_->start(kPauseMs);
}

QString SlashAutocompleteModel::choose(int index) {
  const QString value = json::text(suggestions_.value(index).value(QLatin1StringView("value")));
  suggestions_.clear();
  emit suggestionsChanged();
  return value;
}

void SlashAutocompleteModel::take(const GwEvent& event) {
  if (event.t != QLatin1String("INTERACTION_AUTOCOMPLETE") || interaction_.isEmpty()) return;
  if (json::text(event.d.value(QLatin1StringView("interaction"))) != interaction_) return;
  suggestions_ = json::objects(event.d.value(QLatin1StringView("choices"))).mid(0, kShownSuggestions);
  emit suggestionsChanged();
}

QCoro::Task<> SlashAutocompleteModel::request(QString text) {
  if (!hasAppContainer()) co_return;
  QPointer<SlashAutocompleteModel> self(this);
  const quint64 mine = ++sent_;
  QCoro::Task<PostJsonResult> asking =
      appContainer().read(developersControllerProvider)->autocomplete(channelId_, command_, option_, text);
  const PostJsonResult reply = co_await std::move(asking);
  // A later request went out meanwhile: only its answer may show.
  if (!self || mine != sent_) co_return;
  const QString id = json::text(reply.json.value(QLatin1StringView("id")));
  if (reply.status == 200 && !id.isEmpty()) interaction_ = id;
}

}  // namespace tavrune
