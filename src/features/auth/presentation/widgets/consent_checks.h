#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace tavrune {

// The two tick rows of a new account: accepting the privacy policy and the
// terms (with links to both), and confirming the age. `openLegal` gets
// "privacy" or "terms".
class ConsentChecks : public QWidget {
  Q_OBJECT
 public:
  ConsentChecks(std::function<void(const QString& kind)> openLegal, QWidget* parent = nullptr);

  bool policyAccepted() const;
  bool ageConfirmed() const;
  QCheckBox* policyBox() const { return policy_; }
  QCheckBox* ageBox() const { return age_; }

 Q_SIGNALS:
  void changed();

 private:
  QCheckBox* policy_ = nullptr;
  QCheckBox* age_ = nullptr;
};

// The consent sentence as rich text with the two links ("privacy", "terms").
QString consentSentenceHtml(const QColor& linkColour);

}  // namespace tavrune
