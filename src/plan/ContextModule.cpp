/*
 * Ties each context module to its host's module list, and each module class to the host's
 * registry, by construction and destruction. The host must therefore outlive both, as their
 * destructors call it. The selection tests read nothing but their arguments; a null or empty
 * selection answers false.
 */
#include "plan/ContextModule.h"

#include <algorithm>

#include "model/AbstractItem.h"
#include "model/ConnectedItems.h"
#include "plan/PlanHost.h"

namespace ulitsa {

TContextDataModule::TContextDataModule(TPlanHost& host) : TComponentOwner(host) { host.ContextModuleList().Add(this); }

TContextDataModule::~TContextDataModule() { Host().ContextModuleList().Remove(this); }

TConnectedItems* TContextDataModule::CurrentSelection() const { return Host().CurrentSelection(); }

TAbstractItem* TContextDataModule::CurrentItem() const { return Host().CurrentItem(); }

TContextModuleRegistration::TContextModuleRegistration(TPlanHost& host, TContextModuleClass c)
    : Host_(host), Name_(c.Name) {
  // Name_ has already copied the name by now: the move may leave c.Name empty, and the destructor
  // needs it to unregister.
  Host_.RegisterContextModule(std::move(c));
}

TContextModuleRegistration::~TContextModuleRegistration() { Host_.UnregisterContextModule(Name_); }

bool FirstSelectedIsKind(const TConnectedItems* selection, int tag) {
  if (!selection || selection->Count() == 0) return false;
  const TAbstractItem* first = selection->Items(0);
  return first && first->KindTag() == tag;
}

bool SelectionIsOneKind(const TConnectedItems* selection) {
  if (!selection || selection->Count() == 0) return false;
  const TAbstractItem* first = selection->Items(0);
  if (!first) return false;
  const int tag = first->KindTag();
  return std::all_of(selection->All().begin(), selection->All().end(),
                     [&](const TAbstractItem* it) { return it && it->KindTag() == tag; });
}

bool SelectionIsOneAreaKind(const TConnectedItems* selection) {
  // The order matters: the left test has refused a null or empty selection and a null first item
  // before Items(0) is used.
  return SelectionIsOneKind(selection) && selection->Items(0)->IsClosed();
}

bool SelectionAllOfKinds(const TConnectedItems* selection, const TTagSet& tags) {
  // Empty is refused here because all_of answers true on an empty range.
  if (!selection || selection->Count() == 0) return false;
  return std::all_of(selection->All().begin(), selection->All().end(),
                     [&](const TAbstractItem* it) { return it && tags.Has(it->KindTag()); });
}

bool SelectionNotEmpty(const TConnectedItems* selection) { return selection && selection->Count() > 0; }

}  // namespace ulitsa
