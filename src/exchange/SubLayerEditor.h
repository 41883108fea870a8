#pragma once
// The underlay editor module: the status-grid cells of one selected underlay ("Подложка": its file, and
// the picture's width and height in pixels); a click on the file chooses another one.
#include <functional>
#include <optional>
#include <string>

#include "items/SubLayerItem.h"
#include "plan/ContextModule.h"
#include "plan/InfoStringAction.h"

namespace ulitsa {

// Asks for an underlay file, starting at the current name; nothing when cancelled.
using TAskSubLayerFile = std::function<std::optional<std::string>(const std::string& current)>;

class TSubLayerEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TSubLayerEditorModule";
  static constexpr char kCategory[] = "Подложка";
  // Exactly one item is selected and it is an underlay.
  static bool IsContextActive(TPlanHost& host);

  TSubLayerEditorModule(TPlanHost& host, const TAskSubLayerFile& askFile);

  TSubLayerItem* Underlay() const;
  // Asks for a file and sets it on the underlay, as one undo step.
  void ChooseFile();

  TInfoStringAction FileCell, WidthCell, HeightCell;

 private:
  const TAskSubLayerFile& AskFile_;
};

// The module class among the host's context modules while the registration lives; `askFile` outlives it.
TContextModuleClass SubLayerEditorModuleClass(const TAskSubLayerFile& askFile);

}  // namespace ulitsa
