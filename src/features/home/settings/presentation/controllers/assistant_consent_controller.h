#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ProviderContainer;

// The voice assistant's consents and live captions of the account, read and
// written through the assistant's own REST source. Each switch moves at
// once; a change the service does not take goes back, and an opt-out keeps
// the value the service answered.
class AssistantConsentController : public QObject {
  Q_OBJECT
 public:
  explicit AssistantConsentController(ProviderContainer& container, QObject* parent = nullptr);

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
  ProviderContainer& container_;
};

}  // namespace tavrune
