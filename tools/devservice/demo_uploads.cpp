// The upload route: files sent from the chat page (attach, drop, paste, voice
// notes) are kept in memory for the run and served back under /files/uploads/.
#include "demo_world.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>
#include <optional>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

constexpr qsizetype kDemoUploadLimit = 10 * 1024 * 1024;

struct DemoUploadPart {
  QString fileName;
  QByteArray bytes;
};

// The "file" part of a multipart/form-data body; empty when there is none.
std::optional<DemoUploadPart> demoUploadFilePart(const RecordedRequest& r) {
  static const QRegularExpression boundaryOf(QStringLiteral("boundary=\"?([^\";]+)\"?"));
  const QRegularExpressionMatch m = boundaryOf.match(r.header(QStringLiteral("content-type")));
  if (!m.hasMatch()) return std::nullopt;
  const QByteArray delimiter = "--" + m.captured(1).toUtf8();
  qsizetype at = r.body.indexOf(delimiter);
  while (at >= 0) {
    const qsizetype headersStart = at + delimiter.size() + 2;  // past CRLF
    const qsizetype headersEnd = r.body.indexOf("\r\n\r\n", headersStart);
    if (headersEnd < 0) return std::nullopt;
    const qsizetype next = r.body.indexOf(delimiter, headersEnd + 4);
    if (next < 0) return std::nullopt;
    const QByteArray headers = r.body.mid(headersStart, headersEnd - headersStart);
    static const QRegularExpression nameOf(QStringLiteral("name=\"file\"; filename=\"([^\"]*)\""));
    const QRegularExpressionMatch file = nameOf.match(QString::fromUtf8(headers));
    if (file.hasMatch()) {
      // The part's bytes end with the CRLF that precedes the next delimiter.
      return DemoUploadPart{file.captured(1), r.body.mid(headersEnd + 4, next - 2 - (headersEnd + 4))};
    }
    at = next;
  }
  return std::nullopt;
}

// Letters, digits, dot, dash and underscore: a name that is safe in a path.
QString demoUploadSafeName(const QString& name) {
  QString out;
  for (const QChar c : name.right(80)) out += (c.isLetterOrNumber() || c == '.' || c == '-' || c == '_') ? c : QChar('_');
  return out.isEmpty() ? QStringLiteral("file") : out;
}

QByteArray demoUploadContentType(const QString& name) {
  const QString lower = name.toLower();
  if (lower.endsWith(".png")) return "image/png";
  if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) return "image/jpeg";
  if (lower.endsWith(".gif")) return "image/gif";
  if (lower.endsWith(".webp")) return "image/webp";
  if (lower.endsWith(".m4a")) return "audio/mp4";
  if (lower.endsWith(".ogg") || lower.endsWith(".opus")) return "audio/ogg";
  if (lower.endsWith(".wav")) return "audio/wav";
  if (lower.endsWith(".txt")) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

void installUploadDemo(FakeService& service, const DemoAccount&) {
  FakeService* host = &service;
  auto count = std::make_shared<int>(0);
  DemoWorld* world = &DemoWorld::of(service);
  service.on("POST", "/upload", [host, count, world](const RecordedRequest& r) {
    if (world->caller(r).isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    const std::optional<DemoUploadPart> file = demoUploadFilePart(r);
    if (!file) return FakeReply::error(QStringLiteral("no file"), 400);
    if (file->bytes.size() > kDemoUploadLimit) return FakeReply::error(QStringLiteral("file too large"), 413);
    // A path as the service gives them: from the root, under "/files/".
    const QString path = QStringLiteral("/files/uploads/%1-%2").arg(++*count).arg(demoUploadSafeName(file->fileName));
    host->on("GET", path,
             FakeReply::raw(file->bytes, 200, demoUploadContentType(file->fileName)));
    QTextStream(stdout) << "[upload] " << path << " (" << file->bytes.size() << " bytes)" << Qt::endl;
    return FakeReply::json(QJsonObject{{"url", path}});
  });
}

const DemoRegistration kUploadDemoRegistration("uploads", &installUploadDemo);

}  // namespace

}  // namespace tavrune::devservice
