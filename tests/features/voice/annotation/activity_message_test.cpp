/*
 * Compares two ways of taking a received annotation message: readActivityMessage, and a plain
 * reference kept here that decodes and parses the whole document. Both results are written out as
 * text, a refused message as the word "dropped", and the two texts must be equal. The payloads
 * therefore carry no expected values; the reference supplies them. The last test asks
 * readStrokeText directly which forms it takes, because equal results alone would not show that
 * the strokes were read from the text at all.
 */
#include "features/voice/annotation/domain/activity_message.h"
#include "features/voice/annotation/domain/stroke_text_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// How a received message was read before strokes were read from the text:
// decoded as text, then parsed as a document.
std::optional<QJsonObject> wholeReading(const QByteArray& payload) {
  // Stateless makes a sequence cut off at the end an error, where the decoder would otherwise keep
  // the rest for a next call. A message that ends in half a character is dropped this way.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() returns a lazy object, and the work is done when it turns into a QString. With auto
  // here, hasError() would be asked before anything was decoded.
  const QString text = decoder.decode(payload);
  if (decoder.hasError()) return std::nullopt;
  QJsonParseError error{};
  // The decoder takes off a byte order mark in front, so the parser gets the text without it.
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

// No stroke and an empty stroke are different results: 5 gives nullopt, while {} still goes
// through fromJson.
std::optional<AnnotationStroke> strokeOf(const QJsonValue& v) {
  if (!v.isObject()) return std::nullopt;
  return AnnotationStroke::fromJson(v.toObject(), std::nullopt, 0);
}

// Fields are written one by one, so a field added to AnnotationStroke is compared only once it is
// added here too.
QString describe(const std::optional<AnnotationStroke>& s) {
  if (!s) return QStringLiteral("none");
  QString points;
  for (const QPointF& p : s->points) points += QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
  return QStringLiteral("c=%1 h=%2 w=%3 u=%4 i=%5 k=%6 p=%7")
      .arg(s->colour)
      .arg(s->highlight)
      .arg(s->width)
      .arg(s->author)
      .arg(s->id)
      .arg(s->continuation)
      .arg(points);
}

// What a surface takes from a message, written out to compare.
QString takenByWholeReading(const QByteArray& payload) {
  std::optional<QJsonObject> o = wholeReading(payload);
  if (!o) return QStringLiteral("dropped");
  // insert replaces a _from that the message brought along, so one naming "mallory" ends up with
  // "bora", the sender takenNow passes in as well.
  o->insert(QStringLiteral("_from"), QStringLiteral("bora"));
  QString out = QStringLiteral("s: ") + describe(strokeOf(o->value(QLatin1String("s"))));
  const QJsonValue list = o->value(QLatin1String("strokes"));
  out += QStringLiteral("\nstrokes:");
  // An empty list and no list must not look alike: [] adds nothing after the heading, while a
  // missing or wrong value adds "none".
  if (list.isArray()) {
    for (const QJsonValue& entry : list.toArray()) out += QStringLiteral("\n  ") + describe(strokeOf(entry));
  } else {
    out += QStringLiteral(" none");
  }
  // The strokes are already written out above, so only the other fields stay. QJsonObject keeps
  // its keys sorted, so equal fields give equal text whatever their order in the message.
  o->remove(QStringLiteral("s"));
  o->remove(QStringLiteral("strokes"));
  return out + QStringLiteral("\nrest: ") + QString::fromUtf8(QJsonDocument(*o).toJson(QJsonDocument::Compact));
}

QString takenNow(const QByteArray& payload) {
  const std::optional<ActivityMessage> m = readActivityMessage(payload, QStringLiteral("bora"));
  if (!m) return QStringLiteral("dropped");
  QString out = QStringLiteral("s: ") + describe(m->stroke());
  const auto list = m->strokes();
  out += QStringLiteral("\nstrokes:");
  if (list) {
    for (const std::optional<AnnotationStroke>& entry : *list) out += QStringLiteral("\n  ") + describe(entry);
  } else {
    out += QStringLiteral(" none");
  }
  // Both keys are removed whether or not fields still holds them, since removing a missing key
  // does nothing. The comparison then does not depend on where the reader keeps the strokes.
  QJsonObject rest = m->fields;
  rest.remove(QStringLiteral("s"));
  rest.remove(QStringLiteral("strokes"));
  return out + QStringLiteral("\nrest: ") + QString::fromUtf8(QJsonDocument(rest).toJson(QJsonDocument::Compact));
}

// The payload is cut to 160 bytes in the report, because one case holds 700 points.
void expectSameTaking(const QByteArray& payload, const std::string& name) {
  EXPECT_EQ(takenNow(payload).toStdString(), takenByWholeReading(payload).toStdString())
      << name << ": " << payload.left(160).toStdString();
}

// Packs many forms into one part: a colour above the signed 32-bit range, a name with a two-byte
// letter, negative and fractional coordinates, flags written as numbers and a field beside the
// strokes. The damage test below reads a full copy for each change of each byte, so its run time
// grows with the square of this length.
const QByteArray kSyncPart =
    R"({"ann":"sync","strokes":[{"c":4294917936,"w":4,"u":"ayse","i":1,"p":[[0,95],[2,97],[3,99]]},)"
    R"({"c":16711680,"h":1,"u":"Ayşe","i":2,"k":1,"p":[[1200,-5],[-1000,2000],[0.5,2.25]]}],"more":true})";

}  // namespace

// Strokes read from the text are taken exactly as the whole message read as
// a document gives them: the same strokes, the same points, the same
// messages dropped, for the plain form and for everything around it.
TEST(ActivityMessageTest, StrokesFromTheTextAreTakenAsTheWholeReadingTakesThem) {
  struct Case {
    const char* name;
    QByteArray payload;
  };
  const QByteArray many = [] {
    QByteArray p = R"({"ann":"stroke","s":{"i":3,"p":[)";
    for (int i = 0; i < 700; ++i) p += (i ? ",[" : "[") + QByteArray::number(i) + ",1]";
    return p + "]}}";
  }();
  // Being dropped by both readings counts as equal too, which is how the broken payloads pass.
  // Some entries sit on both sides of a limit: 9223372036854775807 is the last id that fits 64
  // bits and 9223372036854775808 is one past it. Payloads with a zero byte are joined from pieces,
  // because a QByteArray made from a plain literal ends at the first zero.
  const QList<Case> cases{
      {"a catch-up part", kSyncPart},
      {"a stroke", R"({"ann":"stroke","s":{"c":1,"w":4.0,"u":"x","i":7,"p":[[1,2],[3,4]]}})"},
      {"spaces everywhere", " {\t\"ann\" :\n\"sync\" ,\r\"strokes\" : [ { \"p\" : [ [ 1 , 2 ] , [ 3,4 ] ] } , { } ] }\r\n"},
      {"widths", R"({"strokes":[{"w":4.5},{"w":0.2},{"w":100},{"w":-3},{"w":"4"},{"w":null}]})"},
      {"colours", R"({"strokes":[{"c":0},{"c":4294967295},{"c":4294967296},{"c":-1},{"c":1.5},{"c":4294967295.0},{"c":"red"}]})"},
      {"ids", R"({"strokes":[{"i":123456789012345678},{"i":-123456789012345678},{"i":7.0},{"i":7.5},{"i":true},{"i":-0}]})"},
      {"ids past 64 bits", R"({"strokes":[{"i":9223372036854775807},{"i":-9223372036854775808},{"i":9223372036854775808}]})"},
      {"exponents", R"({"strokes":[{"i":1e3,"c":2E2,"p":[[1e2,5],[1e300,-1e300]]}]})"},
      {"a number past a double", R"({"strokes":[{"p":[[1e400,1]]}]})"},
      {"odd entries of points", R"({"strokes":[{"p":[[1,2,3],["1",2],[1],[],5,null,"x",[true,false],[-0.0,3],[0.125,-7.5]]}]})"},
      {"points of the wrong kind", R"({"strokes":[{"p":5},{"p":"x"},{"p":{}},{"p":null},{"p":[{}]},{"p":[[[1,2]]]}]})"},
      {"more points than a piece holds", many},
      {"flags", R"({"strokes":[{"h":true},{"h":1.0},{"h":2},{"k":"1"},{"k":1}]})"},
      {"names", R"({"strokes":[{"u":"名前"},{"u":"😀"},{"u":5},{"u":null},{"u":""}]})"},
      {"an escaped name", R"({"strokes":[{"u":"a\"b"},{"u":"\u00e7\/"},{"u":"\ud83d\ude00"},{"u":"\ud800"}]})"},
      {"control characters in a name", "{\"strokes\":[{\"u\":\"tab\there\"},{\"u\":\"nul\x01\"}]}"},
      {"a non-character in a name", "{\"strokes\":[{\"u\":\"\xEF\xBF\xBF\"},{\"u\":\"\xEF\xB7\x90\"},{\"u\":\"\xF0\x9F\xBF\xBF\"}]}"},
      {"a name given twice", R"({"ann":"sync","ann":"stroke","s":{"i":1,"i":2,"p":[[1,1]]},"strokes":[]})"},
      {"points given twice", R"({"s":{"p":[[1,1]],"p":[[2,2]]}})"},
      {"a stroke given twice", R"({"s":{"i":1},"s":{"i":2}})"},
      {"a fraction beside the strokes", R"({"more":1.5,"strokes":[{"i":1}]})"},
      {"entries that are no strokes", R"({"strokes":[5,"x",null,true,[1,2],{},{"i":1}]})"},
      {"strokes of the wrong kind", R"({"ann":"sync","strokes":{"i":1},"s":[{"i":1}]})"},
      {"more nesting beside the strokes", R"({"ann":"sync","x":[[[[]]]],"y":{"z":{}},"strokes":[{"i":1}]})"},
      {"a sender's own _from", R"({"_from":"mallory","strokes":[{"i":1}]})"},
      {"no strokes at all", R"({"ann":"undo","u":"x"})"},
      {"a byte order mark in front", "\xEF\xBB\xBF" + kSyncPart},
      {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + kSyncPart},
      {"a byte order mark opening a name and a text",
       "{\"strokes\":[{\"\xEF\xBB\xBFi\":\"1:2\",\"u\":\"\xEF\xBB\xBFx\",\"p\":[[1,2]]}]}"},
      {"a trailing comma in the strokes", R"({"strokes":[{"i":1},]})"},
      {"a trailing comma in a stroke", R"({"strokes":[{"i":1,}]})"},
      {"a trailing comma in the points", R"({"strokes":[{"p":[[1,2],]}]})"},
      {"a missing colon", R"({"strokes" [{"i":1}]})"},
      {"a missing comma", R"({"strokes":[{"i":1} {"i":2}]})"},
      {"garbage after", kSyncPart + "x"},
      {"a second object after", kSyncPart + "{}"},
      {"a list at the top", "[" + kSyncPart + "]"},
      {"nothing", ""},
      {"null", "null"},
      {"an open text", R"({"strokes":[{"u":"ab}]})"},
      {"numbers JSON has not", R"({"strokes":[{"i":01},{"i":-},{"i":1.},{"i":.5},{"i":+1},{"i":0x10},{"i":NaN},{"i":Infinity}]})"},
      {"half words", R"({"strokes":[{"h":tru}]})"},
      {"a lone continuation byte", "{\"strokes\":[{\"u\":\"a\x80\"}]}"},
      {"an overlong form", "{\"strokes\":[{\"u\":\"\xC0\xAF\"}]}"},
      {"an encoded surrogate", "{\"strokes\":[{\"u\":\"\xED\xA0\x80\"}]}"},
      {"a cut sequence", "{\"strokes\":[{\"u\":\"\xE2\x82\"}]}"},
      {"past the last code point", "{\"strokes\":[{\"u\":\"\xF5\x80\x80\x80\"}]}"},
      {"a byte no text has", "{\"strokes\":[{\"u\":\"\xFF\"}]}"},
      {"a bad byte outside a text", "{\"strokes\":[{\"i\":1}]\x80}"},
      {"a zero byte in a text", QByteArray("{\"strokes\":[{\"u\":\"a") + '\0' + QByteArray("b\"}]}")},
      {"a zero byte after", kSyncPart + QByteArray(1, '\0')},
  };
  for (const Case& c : cases) expectSameTaking(c.payload, c.name);
}

// Every cut, loss and change of one byte of a catch-up part is taken alike.
TEST(ActivityMessageTest, EveryDamagedCopyOfAPartIsTakenAlike) {
  // Signs of structure change the nesting, digits and number signs make other or broken numbers,
  // and 0x80 is a lone continuation byte. 0xC3 opens a two-byte character: before a plain letter
  // it is an error, but in place of the first byte of ş (0xC5 0x9F) it gives a valid ß, so the
  // name changes and the message stays readable.
  const QByteArray replacements(",:[]{}\"\\.-0e9 t\x80\xC3");
  // i goes up to the size itself, so the last cut is the whole, undamaged part. The break then
  // comes before remove and changed[i] would reach past the end.
  for (qsizetype i = 0; i <= kSyncPart.size(); ++i) {
    expectSameTaking(kSyncPart.left(i), "cut at " + std::to_string(i));
    if (i == kSyncPart.size()) break;
    QByteArray lost = kSyncPart;
    lost.remove(i, 1);
    expectSameTaking(lost, "byte " + std::to_string(i) + " lost");
    for (const char r : replacements) {
      QByteArray changed = kSyncPart;
      changed[i] = r;
      expectSameTaking(changed, "byte " + std::to_string(i) + " changed");
    }
  }
}

// The plain form the surfaces write is read from the text; what the reader
// does not take goes the general way.
TEST(ActivityMessageTest, ThePlainFormIsReadFromTheText) {
  EXPECT_TRUE(readStrokeText(kSyncPart));
  EXPECT_TRUE(readStrokeText(" {\"ann\":\"stroke\" , \"s\": {\"w\":4.0,\"p\":[[1,2]]}}\n"));
  AnnotationStroke s;
  s.author = QStringLiteral("ayşe");
  s.id = 42;
  s.points = {{1, 2}, {999.6, -4.2}};
  // toJson() writes the indented form by default, so the reader also has to take line breaks and
  // spaces between the values.
  const QByteArray written = QJsonDocument(QJsonObject{{"ann", "stroke"}, {"s", s.toJson()}}).toJson();
  EXPECT_TRUE(readStrokeText(written)) << written.toStdString();
  // False means that this reader leaves the text alone, not that the message is dropped. The undo
  // message, the escaped quote and the exponent are valid JSON and are left to the general way.
  EXPECT_FALSE(readStrokeText(R"({"ann":"undo","u":"x"})"));
  EXPECT_FALSE(readStrokeText(R"({"strokes":[{"u":"a\"b"}]})"));
  EXPECT_FALSE(readStrokeText(R"({"strokes":[{"p":[[1e2,5]]}]})"));
  EXPECT_FALSE(readStrokeText(R"({"strokes":[{"i":1},]})"));
}
