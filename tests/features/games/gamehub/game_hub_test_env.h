/*
 * Opens game hub pages by their route for the tests built on it. The constructor registers the
 * pages and signs in, then open() pushes a location, builds the page the router has arrived at and
 * keeps it in `page`, where texts() looks.
 */
#pragma once

#include "app/page_builders.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/shell_providers.h"

#include <QApplication>
#include <QLabel>

#include <memory>

namespace tavrune::testing {

// A game hub page as the running client registers its route, over the
// loopback stand-in.
class GameHubPageEnv : public HomeShellEnv {
 protected:
  GameHubPageEnv() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  // Undone in reverse: the page first, then the router, which was built on the session.
  ~GameHubPageEnv() override {
    page.reset();
    router.reset();
    session.reset();
  }

  // Null when the route builds a page of another type. A second call deletes the page from the
  // first.
  template <typename Page>
  Page* open(const QString& location) {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    return qobject_cast<Page*>(page.get());
  }

  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace tavrune::testing
