/*
 * Takes the underlay editor through one file choice: offered for a selection, cancelled, answered,
 * then undone. The fixture writes a real underlay file to a scratch folder and gives the editor a
 * callback that stands for the user, so a test sets the answer first and then reads what was
 * asked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exchange/ExchangeTestSupport.h"
#include "exchange/SubLayerEditor.h"
#include "exchange/SubLayerFile.h"
#include "items/LinearItems.h"
#include "model/Undo.h"
#include "video/FrameEncoder.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class SubLayerEditorTest : public TEditorTest {
 protected:
  SubLayerEditorTest() {
    Dir = std::filesystem::temp_directory_path() / ("ulitsa-sublayer-editor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    File = (Dir / "p.PdrSub").string();
    // Three by two tiles of 256 pixels give the 768 by 512 that the size cells must show.
    WriteSubLayerFile(File, 3, 2, [](int, int, int) { return TFrameImage(kSubLayerTile, kSubLayerTile, ~0u); });
    Under = Make<TSubLayerItem>(*Street, {{0, 0}, {0, 512}, {768, 512}, {768, 0}});
  }
  ~SubLayerEditorTest() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
  std::string File;
  TSubLayerItem* Under = nullptr;
  std::optional<std::string> Answer;
  std::string Asked;
  // Answer is read at the moment of the call, so a test may set it after the editor is built;
  // while empty it means a cancelled choice.
  TAskSubLayerFile Ask = [this](const std::string& current) {
    Asked = current;
    return Answer;
  };
};

// Active for one selected underlay only; the cells show the file and, once it is open, its size; choosing
// a file is one undo step.
TEST_F(SubLayerEditorTest, CellsShowTheFileAndItsSizeAndAClickChoosesAnother) {
  auto* curb = Make<TBortItem>(*Street, {{0, 0}, {1, 1}});
  Select({curb});
  EXPECT_FALSE(TSubLayerEditorModule::IsContextActive(Host));
  Select({Under, curb});
  EXPECT_FALSE(TSubLayerEditorModule::IsContextActive(Host));
  Select({Under});
  ASSERT_TRUE(TSubLayerEditorModule::IsContextActive(Host));

  TSubLayerEditorModule m(Host, Ask);
  EXPECT_EQ(m.FileCell.GetInfo(), "");
  EXPECT_EQ(m.WidthCell.GetInfo(), "");
  m.ChooseFile();  // cancelled
  EXPECT_EQ(Under->FileName(), "");
  EXPECT_FALSE(Street->History().CanUndo());

  Answer = File;
  m.FileCell.OnClick(m.FileCell);
  EXPECT_EQ(Asked, "");
  EXPECT_EQ(m.FileCell.GetInfo(), File);
  EXPECT_EQ(m.WidthCell.GetInfo(), "768");
  EXPECT_EQ(m.HeightCell.GetInfo(), "512");
  ASSERT_TRUE(Street->History().CanUndo());
  Street->History().Undo();
  // Looked up through the list again, so the check does not rely on undo keeping the object behind
  // Under.
  EXPECT_EQ(dynamic_cast<TSubLayerItem*>(Street->ItemList(TKind::SubLayer).Items(0))->FileName(), "");
}

}  // namespace
