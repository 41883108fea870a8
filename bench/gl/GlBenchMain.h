#pragma once
// The main function of the benchmarks that draw through OpenGL: they need a GUI application.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <functional>
#include <vector>

#include "items/AllKinds.h"

namespace ulitsa {
// What a benchmark made that needs the application (renderers, their contexts) is let go by these, run in
// order after the last case while the application still stands: a static object would outlive it.
inline std::vector<std::function<void()>>& GlBenchTearDowns() {
  static std::vector<std::function<void()>> v;
  return v;
}
}  // namespace ulitsa

#define ULITSA_GL_BENCHMARK_MAIN()                  \
  int main(int argc, char** argv) {                 \
    QGuiApplication app(argc, argv);                \
    ulitsa::RegisterAllKinds();                     \
    benchmark::Initialize(&argc, argv);             \
    benchmark::RunSpecifiedBenchmarks();            \
    benchmark::Shutdown();                          \
    for (auto& f : ulitsa::GlBenchTearDowns()) f(); \
    return 0;                                       \
  }
