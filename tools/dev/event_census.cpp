// Loaded into the client with LD_PRELOAD by idle_cost.sh (CENSUS=1): counts,
// per receiver, the timer, paint and queued-call events the application
// delivers, and writes the counts of each stretch between two SIGUSR1s to
// the file named by TAVRUNE_CENSUS (one "count kind class/objectName<-parent"
// line each, most first). The idle script signals it before and after each
// idle stretch, so what wakes the client with nothing happening shows by name.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPaintEvent>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <atomic>

namespace {

std::atomic<bool> dumpWanted{false};

QString describe(QObject* o) {
  QString s = QString::fromLatin1(o->metaObject()->className());
  if (!o->objectName().isEmpty()) s += QLatin1Char('/') + o->objectName();
  for (QObject* p = o->parent(); p && s.size() < 200; p = p->parent()) {
    s += QStringLiteral(" <- ") + QString::fromLatin1(p->metaObject()->className());
    if (!p->objectName().isEmpty()) s += QLatin1Char('/') + p->objectName();
    if (p->isWidgetType()) break;
  }
  return s;
}

class Census : public QObject {
 public:
  Census() {
    auto* poll = new QTimer(this);
    poll->setObjectName(QStringLiteral("censusPoll"));
    connect(poll, &QTimer::timeout, this, [this] {
      if (dumpWanted.exchange(false)) dump();
    });
    poll->start(250);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    const char* kind = nullptr;
    switch (e->type()) {
      case QEvent::Timer: kind = "timer"; break;
      case QEvent::Paint: kind = "paint"; break;
      case QEvent::MetaCall: kind = "queued"; break;
      case QEvent::UpdateRequest: kind = "update"; break;
      case QEvent::SockAct: kind = "socket"; break;
      case QEvent::LayoutRequest: kind = "layout"; break;
      default: break;
    }
    if (kind && o->objectName() != QLatin1String("censusPoll")) {
      QString key = QString::fromLatin1(kind) + QLatin1Char(' ') + describe(o);
      if (e->type() == QEvent::Paint && o->isWidgetType()) {
        const QRect r = static_cast<QPaintEvent*>(e)->rect();
        key += QStringLiteral(" [%1x%2]").arg(r.width()).arg(r.height());
      }
      ++counts_[key];
    }
    return false;
  }

  void dump() {
    QFile f(qEnvironmentVariable("TAVRUNE_CENSUS"));
    if (f.open(QIODevice::Append | QIODevice::Text)) {
      QTextStream out(&f);
      QList<QPair<int, QString>> rows;
      for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) rows.append({it.value(), it.key()});
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      out << "--- stretch\n";
      for (const auto& r : rows) out << r.first << ' ' << r.second << '\n';
    }
    counts_.clear();
  }

 private:
  QHash<QString, int> counts_;
};

void install() {
  std::signal(SIGUSR1, [](int) { dumpWanted = true; });
  auto* census = new Census;
  census->moveToThread(QCoreApplication::instance()->thread());
  census->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(census);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
