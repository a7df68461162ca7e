// Replays committed fuzz inputs through the harnesses, without the engine:
//
//   tavrune_fuzz_replay CORPUS_ROOT          every target over CORPUS_ROOT/<target>/*
//   tavrune_fuzz_replay CORPUS_ROOT TARGET   one target
//
// A harness that crashes or trips a check ends the run with the file named.
#include "fuzz_target.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>
#include <string>

namespace tavrune::fuzz {
std::map<std::string, TargetBody>& targets();
}

int main(int argc, char** argv) {
  using namespace tavrune::fuzz;
  if (argc < 2) {
    std::fputs("usage: tavrune_fuzz_replay CORPUS_ROOT [TARGET]\n", stderr);
    return 2;
  }
  ensureApplication();
  const QDir root(QString::fromLocal8Bit(argv[1]));
  const std::string only = argc > 2 ? argv[2] : "";
  int files = 0;
  for (const auto& [name, body] : targets()) {
    if (!only.empty() && name != only) continue;
    const QDir dir(root.filePath(QString::fromStdString(name)));
    const QStringList inputs = dir.entryList(QDir::Files, QDir::Name);
    if (inputs.isEmpty()) {
      std::fprintf(stderr, "%s: no corpus in %s\n", name.c_str(), qPrintable(dir.path()));
      return 1;
    }
    for (const QString& input : inputs) {
      QFile file(dir.filePath(input));
      if (!file.open(QIODevice::ReadOnly)) return 1;
      const QByteArray bytes = file.readAll();
      std::fprintf(stderr, "%s %s\n", name.c_str(), qPrintable(input));
      body(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
      ++files;
    }
  }
  std::printf("replayed %d inputs\n", files);
  return files > 0 ? 0 : 1;
}
