#pragma once
// The GUI application that painting text and images needs, made on the offscreen platform when none runs.
#include <QGuiApplication>
#include <memory>

namespace ulitsa::cli {

// A new application, or nullptr when one already runs; keep it while painting.
std::unique_ptr<QGuiApplication> PaintingApplication();

}  // namespace ulitsa::cli
