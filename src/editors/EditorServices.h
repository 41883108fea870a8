#pragma once
// The services of the kind editor modules: the plan's services and the questions of each editor. The main
// window builds the one object; the editor modules take it through their constructors.
#include "plan/PlanServices.h"

namespace ulitsa {

class IAreaEditorUi;
class IAxisEditorUi;
class IBortEditorUi;
class IDesignEditorUi;
class IMarkingEditorUi;
class IPointEditorsUi;
class IZnakEditorUi;
class IMarkingSymbolsUi;

struct TEditorServices : TPlanServices {
  // nullptr: the editor's cells show their values, its commands that would ask do nothing.
  IAreaEditorUi* AreaEditor = nullptr;
  IAxisEditorUi* AxisEditor = nullptr;
  IBortEditorUi* BortEditor = nullptr;
  IMarkingEditorUi* MarkingEditor = nullptr;
  IPointEditorsUi* PointEditors = nullptr;
  IDesignEditorUi* DesignEditor = nullptr;
  IZnakEditorUi* ZnakEditor = nullptr;
  IMarkingSymbolsUi* MarkingSymbolsEditor = nullptr;
};

}  // namespace ulitsa
