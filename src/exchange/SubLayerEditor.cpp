/*
 * Shows the file name and pixel size of the one selected underlay in status cells, and replaces
 * its picture when the file cell is clicked. Each cell asks Underlay() afresh, so no item pointer
 * is kept between calls and a changed selection is followed.
 */
#include "exchange/SubLayerEditor.h"

#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"

namespace ulitsa {

bool TSubLayerEditorModule::IsContextActive(TPlanHost& host) {
  const TConnectedItems* s = host.CurrentSelection();
  return s && s->Count() == 1 && s->Items(0) && s->Items(0)->KindTag() == TSubLayerItem::kTag;
}

TSubLayerEditorModule::TSubLayerEditorModule(TPlanHost& host, const TAskSubLayerFile& askFile)
    : TContextDataModule(host), FileCell(this, kCategory, "Файл"), WidthCell(this, kCategory, "Ширина,точек"),
      HeightCell(this, kCategory, "Высота,точек"), AskFile_(askFile) {
  FileCell.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    if (TSubLayerItem* it = Underlay()) info = it->FileName();
  };
  WidthCell.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    // Without a loaded picture the text is left as it came, so no size is shown.
    TSubLayerItem* it = Underlay();
    if (it && it->Image()) info = std::to_string(it->PixelWidth());
  };
  HeightCell.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    TSubLayerItem* it = Underlay();
    if (it && it->Image()) info = std::to_string(it->PixelHeight());
  };
  FileCell.OnClick = [this](TInfoStringAction&) { ChooseFile(); };
}

TSubLayerItem* TSubLayerEditorModule::Underlay() const {
  const TConnectedItems* s = Host().CurrentSelection();
  if (!s || s->Count() != 1) return nullptr;
  return dynamic_cast<TSubLayerItem*>(s->Items(0));
}

void TSubLayerEditorModule::ChooseFile() {
  TSubLayerItem* it = Underlay();
  if (!it || !AskFile_) return;
  const std::optional<std::string> name = AskFile_(it->FileName());
  // A cancelled choice returns before the undo step is opened.
  if (!name) return;
  {
    // The item's old state is noted before the file changes, and the block closes the step before
    // the redraw.
    TUndoStep step(it->Street(), "Подложка");
    NoteItemChange(it);
    it->SetImageFile(*name);
    it->Street().SetModified();
  }
  Host().Refresh();
}

TContextModuleClass SubLayerEditorModuleClass(const TAskSubLayerFile& askFile) {
  return ContextModuleClassOf<TSubLayerEditorModule>(askFile);
}

}  // namespace ulitsa
