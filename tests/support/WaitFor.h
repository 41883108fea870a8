#pragma once
// Waiting in GUI tests: the event loop runs until what the test needs holds, never for a fixed time. The
// timeout is generous (a loaded machine or a software OpenGL may be slow); it is only reached when the
// condition never comes, and then the test fails saying what it waited for.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <QWidget>
#include <QWindow>

namespace ulitsa::testing {

inline constexpr int kWaitTimeoutMs = 10000;

// Runs the event loop until `condition` holds; `what` names the condition in the failure.
//   ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }, "the window shows"));
template <class Condition>
::testing::AssertionResult WaitFor(Condition condition, const char* what, int timeoutMs = kWaitTimeoutMs) {
  if (QTest::qWaitFor(condition, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms in vain for: " << what;
}

// Runs the event loop until the window of `w` is on screen (exposed), so that it can be drawn and grabbed.
inline ::testing::AssertionResult WaitForExposed(const QWidget* w) {
  return WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, "the window on screen");
}

}  // namespace ulitsa::testing
