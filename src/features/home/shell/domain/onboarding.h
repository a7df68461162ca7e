#pragma once

#include <QList>
#include <QString>

namespace tavrune {

// The first-run checklist's progress, kept in four preferences and never
// sent to the service.
namespace onboarding {

inline constexpr const char* kStartedKey = "onboardingStarted";
inline constexpr const char* kDismissedKey = "onboardingDismissed";
inline constexpr const char* kPlayedKey = "onboardingPlayed";
inline constexpr const char* kTouredKey = "onboardingToured";

// Whether the placeholder shows the checklist. The first call decides for
// good: a user who already has guilds then never sees it, a user without
// guilds keeps seeing it (also after joining one) until it is dismissed.
bool shouldShow(bool hasGuilds);
bool dismissed();
// Whether the checklist is shown or about to be, without deciding it: not
// dismissed, and started already or the user has no guild yet.
bool pending(bool hasGuilds);
void dismiss();
void markPlayed();
void markToured();

struct Step {
  QString glyph;
  QString titleKey;
  QString subtitleKey;
  bool done = false;
  // Where the row goes ("" for the tour, which opens a sheet instead).
  QString route;
  bool marksPlayed = false;
};

// The four steps with their done flags, derived afresh on each call.
QList<Step> steps(bool hasGuilds, bool hasFriends);
int doneCount(const QList<Step>& steps);
// "2 / 4".
QString counterText(int done, int total);

struct TourItem {
  QString glyph;
  QString titleKey;
  QString subtitleKey;
};
const QList<TourItem>& tourItems();

}  // namespace onboarding

}  // namespace tavrune
