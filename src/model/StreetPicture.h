#pragma once
// A picture of a whole street on any renderer: the street fitted to the target, drawn as the plan view
// draws it (the street's batches must be the renderer's: a street made with TDxBatchFactory).
#include "model/StreetStructure.h"
#include "render/PlanView.h"

namespace ulitsa {

// Draws one frame: white background and the street's kinds of `tags`. Answers the view used.
TPlanView DrawStreetPicture(TdxRenderer& r, TStreetStructure& street, const TTagSet& tags = TTagSet::All());
// The same frame through the given view.
void DrawStreetPicture(TdxRenderer& r, TStreetStructure& street, const TPlanView& view,
                       const TTagSet& tags = TTagSet::All());

}  // namespace ulitsa
