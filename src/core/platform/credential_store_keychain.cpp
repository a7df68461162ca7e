#include "core/platform/credential_store_keychain.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace tavrune {

namespace {

struct JobDeleter {
  void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename J>
std::unique_ptr<J, JobDeleter> makeJob(const QString& service, const QString& key) {
  std::unique_ptr<J, JobDeleter> job(new J(service));
  job->setAutoDelete(false);
  // Without a keychain, fail instead of writing secrets to a settings file.
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

// Jobs report on the event loop, after start() has returned.
QCoro::Task<QKeychain::Error> run(QKeychain::Job* job) {
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  co_return job->error();
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

QCoro::Task<CredentialRead> KeychainCredentialStore::read(QString key) {
  auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
  const QKeychain::Error error = co_await run(job.get());
  if (error == QKeychain::NoError) co_return CredentialRead{true, job->textData()};
  if (error == QKeychain::EntryNotFound) co_return CredentialRead{true, std::nullopt};
  lastError_ = job->errorString();
  co_return CredentialRead{false, std::nullopt};
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value) {
  auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
  job->setTextData(value);
  const QKeychain::Error error = co_await run(job.get());
  if (error == QKeychain::NoError) co_return true;
  lastError_ = job->errorString();
  co_return false;
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key) {
  auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
  const QKeychain::Error error = co_await run(job.get());
  if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) co_return true;
  lastError_ = job->errorString();
  co_return false;
}

}  // namespace tavrune
