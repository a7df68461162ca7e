#pragma once

// Runs the census over a group of pages: the client as main() starts it,
// signed in against the demo stand-in, each page opened through the router
// in every look and at both sizes, each window it shows checked.

#include "census/census_checks.h"
#include "journey_fixture.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrune::census {

struct CensusPage {
  QString name;
  // Opened with the router's go(); a page opened from another page's
  // control gives `open` as well, run after the location is shown.
  QString location;
  std::function<void()> open = {};
  // What the page leaves running (a call, a meeting) ended once it is
  // looked at, so the next page starts where a user would.
  std::function<void()> close = {};
  // The widget the page shows once it stands in the state looked at (the
  // joined room, the form of a link): a census of a page that never got
  // there checks nothing.
  QString shows = {};
};

// The census of `pages`; fails with one table of every finding by page,
// size and look.
void runCensus(journeys::JourneyClient& client, const QList<CensusPage>& pages);

// A census suite: one test per process, since the client is process-wide.
class Census : public journeys::SignedInJourney {};
// A census of the pages a user sees before signing in.
class SignedOutCensus : public journeys::Journey {};

}  // namespace tavrune::census
