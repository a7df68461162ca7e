#pragma once

// One harness per entry point of service input. A harness file declares
//
//   TAVRUNE_FUZZ_TARGET(name) { ... data, size ... }
//
// Built by scripts/fuzz with the fuzzing engine, the body is the engine's
// entry; in the normal build the same bodies register with the replay runner
// (fuzz_replay_main.cpp), which feeds them every committed corpus file.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace tavrune::fuzz {

using TargetBody = void (*)(const uint8_t* data, size_t size);
bool registerTarget(const char* name, TargetBody body);

// The input as the bytes a socket or a reply would carry.
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
inline QString textOf(const uint8_t* data, size_t size) { return QString::fromUtf8(bytesOf(data, size)); }

// Makes the one QApplication a harness needs (offscreen); idempotent.
void ensureApplication();

}  // namespace tavrune::fuzz

#ifdef TAVRUNE_FUZZ_ENGINE
#define TAVRUNE_FUZZ_TARGET(name)                                                          \
  static void tavruneFuzzBody_##name(const uint8_t* data, size_t size);                   \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                    \
    ::tavrune::fuzz::ensureApplication();                                                 \
    return 0;                                                                             \
  }                                                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {               \
    tavruneFuzzBody_##name(data, size);                                                   \
    return 0;                                                                             \
  }                                                                                       \
  static void tavruneFuzzBody_##name(const uint8_t* data, size_t size)
#else
#define TAVRUNE_FUZZ_TARGET(name)                                                          \
  static void tavruneFuzzBody_##name(const uint8_t* data, size_t size);                   \
  [[maybe_unused]] static const bool tavruneFuzzRegistered_##name =                       \
      ::tavrune::fuzz::registerTarget(#name, &tavruneFuzzBody_##name);                    \
  static void tavruneFuzzBody_##name(const uint8_t* data, size_t size)
#endif
