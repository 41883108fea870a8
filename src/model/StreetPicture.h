#pragma once
// A picture of a whole street on any renderer: the street fitted to the target, drawn as the plan view
// draws it. Kinds that have no drawing of their own yet show their contours as thin lines.
#include "model/StreetStructure.h"
#include "render/PlanView.h"

namespace ulitsa {

// Draws one frame: white background, the street's kinds of `tags`, and the contours of kinds without
// batches. Answers the view used.
TPlanView DrawStreetPicture(TdxRenderer& r, TStreetStructure& street, const TTagSet& tags = TTagSet::All());

}  // namespace ulitsa
