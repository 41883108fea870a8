#pragma once
// The curb editor module: the status-grid cells of a curb selection and the edits behind them.
#include <memory>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/LinearItems.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"

namespace ulitsa {

// What the curb editor asks of the user beyond the value dialogs; the module takes it from the services (the
// application's windows, or a test's script).
class IBortEditorUi : public IEditorModuleUi {
 public:
  // The system colour dialog preset to `color`; `customColors` holds the dialog's custom colours as they are
  // stored (the dialog may change them). OK answers true with the chosen colour in `color`.
  virtual bool ChooseColor(TUiColor& color, std::string& customColors) = 0;
};
// nullptr (services without BortEditor): the cells show their values but clicks do nothing.

class TBortEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TBortEditorModule";
  static constexpr char kCategory[] = "Борт";
  // The current item is a curb.
  static bool IsContextActive(TPlanHost& host);

  // Reads the colour dialog's custom colours ("CustomColors", "List"); they are stored back when it ends.
  TBortEditorModule(TPlanHost& host, const TEditorServices& services);
  ~TBortEditorModule() override;

  // The selected items when every one is a curb; empty otherwise.
  std::vector<TBortItem*> SelectedCurbs() const;
  // The sum of CurbWidth × length over the selected curbs with at least two points.
  double SelectedArea() const;

  // "Тип борта": asks whether to set the others after the dialog, confirmed or not.
  void EditKind();
  // "Марка", "Цвет", "Ширина нарисовки": ask only after a confirmed dialog.
  void EditGost();
  void EditColor();
  void EditDrawWidth();

  // "Таблица борта" of the selected curbs.
  void ShowReport();

  TInfoStringAction BortKind, BortGost, BortColor, BortDrawWidth, BortWidth, BortSq;
  TFloatingAction SaveReport;

 private:
  const TEditorServices& Services_;
  IBortEditorUi* Ui_;
  std::string CustomColors;
};

// Puts the module class among the host's context modules, its instances made with the services (which
// outlive the registration); the second call takes it off again.
void RegisterBortEditorModule(TPlanHost& host, const TEditorServices& services);
void UnregisterBortEditorModule(TPlanHost& host);

}  // namespace ulitsa
