#pragma once
// The main function of the benchmarks that draw through OpenGL: they need a GUI application.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "items/AllKinds.h"

#define ULITSA_GL_BENCHMARK_MAIN()       \
  int main(int argc, char** argv) {      \
    QGuiApplication app(argc, argv);     \
    ulitsa::RegisterAllKinds();          \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return 0;                            \
  }
