// The first layout of a text in a fresh process, one process per run: one
// letter of each script, and the six-style Thaana message. The goal is at
// most 100 ms each (README); "covered" tells whether an installed font holds
// the letter (an uncovered one ends at the box after the whole list).
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

struct Letter {
  const char* script;
  uint ucs4;
};

const Letter kLetters[] = {
    {"Latin", 0x41},       {"Greek", 0x393},      {"Cyrillic", 0x414},   {"Armenian", 0x531},
    {"Hebrew", 0x5D0},     {"Arabic", 0x627},     {"Syriac", 0x710},     {"Thaana", 0x780},
    {"NKo", 0x7CA},        {"Devanagari", 0x905}, {"Bengali", 0x985},    {"Gurmukhi", 0xA05},
    {"Gujarati", 0xA85},   {"Oriya", 0xB05},      {"Tamil", 0xB85},      {"Telugu", 0xC05},
    {"Kannada", 0xC85},    {"Malayalam", 0xD05},  {"Sinhala", 0xD85},    {"Thai", 0xE01},
    {"Lao", 0xE81},        {"Tibetan", 0xF40},    {"Myanmar", 0x1000},   {"Georgian", 0x10D0},
    {"Hangul", 0xAC00},    {"Ethiopic", 0x1200},  {"Cherokee", 0x13A0},  {"Canadian", 0x1401},
    {"Runic", 0x16A0},     {"Khmer", 0x1780},     {"Mongolian", 0x1820}, {"Tifinagh", 0x2D30},
    {"Hiragana", 0x3042},  {"Han", 0x4E00},       {"OldTurkic", 0x10C00}, {"Symbol", 0x2660},
    {"Emoji", 0x1F389},    {"PrivateUse", 0xE000},
};

struct Probe {
  int layoutMs = -1;
  bool covered = false;
};

Probe runProbe(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(TAVRUNE_FIRST_LAYOUT_PROBE), args);
  Probe probe;
  if (!process.waitForFinished(120'000)) return probe;
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("layout_ms=(\\d+) covered=(\\d)")).match(out);
  if (!m.hasMatch()) return probe;
  probe.layoutMs = m.captured(1).toInt();
  probe.covered = m.captured(2) == QLatin1String("1");
  return probe;
}

void report(benchmark::State& state, const QStringList& args) {
  Probe last;
  for (auto _ : state) {
    last = runProbe(args);
    if (last.layoutMs < 0) {
      state.SkipWithError("the probe did not answer");
      return;
    }
    state.SetIterationTime(last.layoutMs / 1000.0);
  }
  state.counters["covered"] = last.covered ? 1 : 0;
}

void BM_FirstLayoutOfOneLetter(benchmark::State& state) {
  const Letter& letter = kLetters[state.range(0)];
  state.SetLabel(letter.script);
  report(state, {QStringLiteral("letter"), QString::number(letter.ucs4, 16)});
}
BENCHMARK(BM_FirstLayoutOfOneLetter)
    ->DenseRange(0, int(std::size(kLetters)) - 1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_FirstLayoutOfTheSixStyleThaanaMessage(benchmark::State& state) {
  report(state, {QStringLiteral("message")});
}
BENCHMARK(BM_FirstLayoutOfTheSixStyleThaanaMessage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
