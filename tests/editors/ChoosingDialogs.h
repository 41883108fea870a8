#pragma once
// Value dialogs whose choice among strings is scripted, and which keep what they were asked.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/dialogs/DialogFakes.h"

namespace ulitsa::testing {

class TChoosingDialogs : public TScriptedInputDialogs {
 public:
  std::optional<std::string> Choice;  // nullopt: Cancel
  std::vector<std::string> Offered;
  std::string Preset, Caption;
  bool Fixed = false;
  bool SelectString(const TDialogPlace& place, const std::string& caption, bool fixed, std::string& text,
                    const std::vector<std::string>& list) override {
    EXPECT_TRUE(place.IsAtMouse());
    Caption = caption;
    Fixed = fixed;
    Offered = list;
    Preset = text;
    if (!Choice) return false;
    text = *Choice;
    return true;
  }
};

}  // namespace ulitsa::testing
