/*
 * Gives pages callbacks into the router and lets features register page builders. The callbacks
 * and SessionValues hold a QPointer, which Qt clears when its target is destroyed, so a late call
 * finds null. FeaturePages itself keeps plain references, so the registry, router and session must
 * outlive it.
 */
#include "core/router/feature_pages.h"

#include "core/router/router.h"
#include "core/session/session_notifier.h"

namespace tavrune {

std::function<void()> backOn(Router& router) {
  QPointer<Router> r(&router);
  return [r] {
    if (!r) return;
    // Asked when the callback runs, not when it was made, so it reflects the stack at that moment.
    if (r->canPop()) {
      r->pop();
    } else {
      r->go(QStringLiteral("/"));
    }
  };
}

std::function<void(const QString&)> pushOn(Router& router) {
  QPointer<Router> r(&router);
  return [r](const QString& to) {
    if (r) r->push(to);
  };
}

std::function<void(const QString&)> frontOn(Router& router) {
  QPointer<Router> r(&router);
  return [r](const QString& to) {
    if (r) r->bringToFront(to);
  };
}

std::function<void(const QString&)> goOn(Router& router) {
  QPointer<Router> r(&router);
  return [r](const QString& to) {
    if (r) r->go(to);
  };
}

SessionValues::SessionValues(SessionNotifier& session) : session_(&session) {}

// Nobody signed in and a destroyed session both read as "".
QString SessionValues::username() const { return session_ ? session_->username().value_or(QString()) : QString(); }

QString SessionValues::token() const { return session_ ? session_->token().value_or(QString()) : QString(); }

std::optional<QString> SessionValues::optionalToken() const {
  return session_ ? session_->token() : std::nullopt;
}

FeaturePages::FeaturePages(PageRegistry& registry, Router& router, SessionNotifier& session, StandIn standIn,
                           PageBuilt pageBuilt)
    : registry_(registry), router_(router), session_(session), standIn_(std::move(standIn)),
      pageBuilt_(std::move(pageBuilt)) {}

void FeaturePages::add(RouteId id, PageRegistry::PageFactory factory) const {
  // The check belongs here because registerPage would replace an earlier factory.
  if (!registry_.has(id)) registry_.registerPage(id, std::move(factory));
}

}  // namespace tavrune
