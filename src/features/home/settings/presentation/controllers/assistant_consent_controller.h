#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class SettingsRemoteDataSource;

// The voice assistant's consents and live captions of the account. Each
// switch moves at once; a change the service does not take goes back.
class AssistantConsentController : public QObject {
  Q_OBJECT
 public:
  explicit AssistantConsentController(std::shared_ptr<SettingsRemoteDataSource> source,
                                      QObject* parent = nullptr);

  bool transcribeOptOut = false;
  bool summaryOptOut = false;
  bool captionsOn = false;
  QString captionsLang;

  // Captions show on only while transcription is allowed.
  bool captionsShownOn() const { return captionsOn && !transcribeOptOut; }
  bool captionsEnabled() const { return !transcribeOptOut; }

  // The three reads in turn; a failed one leaves its fields and the next
  // still runs.
  QCoro::Task<> load();
  QCoro::Task<> setTranscribeOptOut(bool value);
  QCoro::Task<> setSummaryOptOut(bool value);
  QCoro::Task<> setCaptions(bool value);

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<SettingsRemoteDataSource> source_;
};

}  // namespace tavrune
