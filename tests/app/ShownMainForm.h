#pragma once
// The main window of a GUI test: a scratch folder of the test's own (recovery files go there too) and the
// window on screen with its first frame drawn (or its drawing box has told why it cannot draw).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "render/gl/GlDrawBox.h"
#include "support/WaitFor.h"

namespace ulitsa::testing {

// An empty folder named after `stem` and the process; the window's data folder from now on.
inline std::filesystem::path MainFormScratch(const std::string& stem) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / (stem + "-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  return root;
}

inline std::unique_ptr<TMainForm> ShowMainForm(IHolderUi& ui) {
  auto form = std::make_unique<TMainForm>(&ui);
  form->resize(900, 700);
  form->show();
  EXPECT_TRUE(WaitFor([&] { return form->FramesDrawn() > 0 || !form->DrawBox()->InitError().isEmpty(); },
                      "the first frame of the main window"));
  return form;
}

}  // namespace ulitsa::testing
