// The files behind the demo channel's pictures and audio attachment: drawn
// and synthesised here, so the chat shows them with no outside service.
#include "demo_data.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>

#include <cmath>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;

// A landscape of hills under a sky, as PNG bytes.
QByteArray demoScenePng(int width, int height, QRgb sky, QRgb hills) {
  // A new QImage has undefined pixels. The gradient fill covers the whole area and so has to come
  // before the shapes.
  QImage image(width, height, QImage::Format_ARGB32);
  {
    // The inner block ends the painter before the image is saved.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor::fromRgba(sky));
    gradient.setColorAt(1, QColor::fromRgba(sky).lighter(160));
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x82));
    // At 640 by 420 the disc has its centre near (499, 105) and a radius of 42.
    p.drawEllipse(QPointF(width * 0.78, height * 0.25), height * 0.1, height * 0.1);
    p.setBrush(QColor::fromRgba(hills));
    // The ellipse reaches past the left and lower edges, so only its top shows as a hill: at 640
    // by 420 it spans y from 231 to 609.
    p.drawEllipse(QRectF(-width * 0.2, height * 0.55, width * 0.8, height * 0.9));
    p.setBrush(QColor::fromRgba(hills).darker(130));
    p.drawEllipse(QRectF(width * 0.35, height * 0.62, width * 0.9, height * 0.9));
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file ending to tell it from.
  image.save(&buffer, "PNG");
  return png;
}

// T sets how many bytes are written, so callers name it: the value 1 as quint16 gives the bytes 01
// 00.
template <typename T>
void appendLittle(QByteArray& out, T value) {
  const T le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), sizeof(T));
}

// `seconds` of a soft two-note chime, 16-bit mono PCM in a WAV file.
QByteArray demoChimeWav(double seconds) {
  constexpr quint32 kRate = 22050;
  const auto samples = static_cast<quint32>(seconds * kRate);
  QByteArray pcm;
  pcm.reserve(static_cast<qsizetype>(samples) * 2);
  for (quint32 i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double note = t < seconds / 2 ? 660.0 : 880.0;
    // Time within the current note; it restarts at the half, so the second note gets its own
    // attack and decay.
    const double local = std::fmod(t, seconds / 2);
    // The volume rises over the first 5 ms, as 0.005 * 200 = 1, which avoids a click, and then
    // fades. The peak of 9000 stays well inside the 16-bit range.
    const double envelope = std::exp(-3.0 * local) * std::min(1.0, local * 200);
    appendLittle<qint16>(pcm, static_cast<qint16>(9000 * envelope * std::sin(2 * M_PI * note * t)));
  }
  QByteArray wav("RIFF");
  // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for the data
  // header, plus the samples. For 2.5 seconds that is 36 + 110250.
  appendLittle<quint32>(wav, 36 + static_cast<quint32>(pcm.size()));
  wav.append("WAVEfmt ");
  appendLittle<quint32>(wav, 16);
  appendLittle<quint16>(wav, 1);  // PCM
  appendLittle<quint16>(wav, 1);  // mono
  appendLittle<quint32>(wav, kRate);
  // Bytes per second: 22050 samples of 2 bytes.
  appendLittle<quint32>(wav, kRate * 2);
  appendLittle<quint16>(wav, 2);
  appendLittle<quint16>(wav, 16);
  wav.append("data");
  appendLittle<quint32>(wav, static_cast<quint32>(pcm.size()));
  wav.append(pcm);
  return wav;
}

// Files are made once, at installation. Their paths must match those in the seeded messages.
void installChatMediaDemo(FakeService& service, const DemoAccount&) {
  service.on("GET", "/files/uploads/demo-photo.png",
             FakeReply::raw(demoScenePng(640, 420, 0xFF64B5F6, 0xFF66BB6A), 200, "image/png"));
  service.on("GET", "/files/uploads/s_demo-secret.png",
             FakeReply::raw(demoScenePng(400, 400, 0xFFBA68C8, 0xFF8D6E63), 200, "image/png"));
  service.on("GET", "/files/previews/bazaar.png",
             FakeReply::raw(demoScenePng(800, 400, 0xFFFFB74D, 0xFFA1887F), 200, "image/png"));
  service.on("GET", "/files/uploads/demo-voice.wav", FakeReply::raw(demoChimeWav(2.5), 200, "audio/wav"));
  // The demo guild's soundboard sound.
  service.on("GET", "/files/sounds/alkis.wav", FakeReply::raw(demoChimeWav(0.6), 200, "audio/wav"));
}

const DemoRegistration kChatMediaDemoRegistration("chat media", &installChatMediaDemo);

}  // namespace

}  // namespace tavrune::devservice
