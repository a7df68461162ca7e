#include "features/home/shell/domain/onboarding.h"

#include "core/app_kernel/prefs.h"

namespace tavrune::onboarding {

namespace {

bool onboardingFlag(const char* key) { return Prefs::getBool(QString::fromLatin1(key)).value_or(false); }

void setOnboardingFlag(const char* key) { Prefs::setBool(QString::fromLatin1(key), true); }

}  // namespace

bool shouldShow(bool hasGuilds) {
  if (onboardingFlag(kDismissedKey)) return false;
  if (onboardingFlag(kStartedKey)) return true;
  if (hasGuilds) {
    setOnboardingFlag(kDismissedKey);
    return false;
  }
  setOnboardingFlag(kStartedKey);
  return true;
}

bool dismissed() { return onboardingFlag(kDismissedKey); }
bool pending(bool hasGuilds) { return !onboardingFlag(kDismissedKey) && (onboardingFlag(kStartedKey) || !hasGuilds); }
void dismiss() { setOnboardingFlag(kDismissedKey); }
void markPlayed() { setOnboardingFlag(kPlayedKey); }
void markToured() { setOnboardingFlag(kTouredKey); }

QList<Step> steps(bool hasGuilds, bool hasFriends) {
  return {
      {QStringLiteral("public"), QStringLiteral("onb_server_title"), QStringLiteral("onb_server_sub"), hasGuilds,
       QStringLiteral("/discover"), false},
      {QStringLiteral("person_add"), QStringLiteral("onb_friend_title"), QStringLiteral("onb_friend_sub"), hasFriends,
       QStringLiteral("/friends"), false},
      {QStringLiteral("sports_esports"), QStringLiteral("onb_play_title"), QStringLiteral("onb_play_sub"),
       onboardingFlag(kPlayedKey), QStringLiteral("/play"), true},
      {QStringLiteral("auto_awesome"), QStringLiteral("onb_tour_title"), QStringLiteral("onb_tour_sub"),
       onboardingFlag(kTouredKey), QString(), false},
  };
}

int doneCount(const QList<Step>& steps) {
  int done = 0;
  for (const Step& s : steps) done += s.done ? 1 : 0;
  return done;
}

QString counterText(int done, int total) { return QString::number(done) + QStringLiteral(" / ") + QString::number(total); }

const QList<TourItem>& tourItems() {
  static const QList<TourItem> items{
      {QStringLiteral("headset_mic"), QStringLiteral("onb_f_voice"), QStringLiteral("onb_f_voice_sub")},
      {QStringLiteral("screen_share"), QStringLiteral("onb_f_share"), QStringLiteral("onb_f_share_sub")},
      {QStringLiteral("sports_esports"), QStringLiteral("onb_f_games"), QStringLiteral("onb_f_games_sub")},
      {QStringLiteral("video_call"), QStringLiteral("onb_f_meet"), QStringLiteral("onb_f_meet_sub")},
      {QStringLiteral("draw"), QStringLiteral("onb_f_board"), QStringLiteral("onb_f_board_sub")},
  };
  return items;
}

}  // namespace tavrune::onboarding
