#include "plan/ContextModule.h"

#include <algorithm>

#include "model/AbstractItem.h"
#include "model/ConnectedItems.h"
#include "plan/PlanHost.h"

namespace ulitsa {

namespace {
TRegistryList<TContextDataModule>& Instances() {
  static TRegistryList<TContextDataModule> list;
  return list;
}
std::vector<TContextModuleClass>& Classes() {
  static std::vector<TContextModuleClass> list;
  return list;
}
}  // namespace

TContextDataModule::TContextDataModule(TPlanHost& host) : Host_(host) { ulitsa::Instances().Add(this); }

TContextDataModule::~TContextDataModule() { ulitsa::Instances().Remove(this); }

TConnectedItems* TContextDataModule::CurrentSelection() const { return Host_.CurrentSelection(); }

TAbstractItem* TContextDataModule::CurrentItem() const { return Host_.CurrentItem(); }

std::vector<TContextDataModule*> TContextDataModule::Instances() { return ulitsa::Instances().Members(); }

void RegisterContextModule(TContextModuleClass c) {
  auto& list = Classes();
  auto it = std::find_if(list.begin(), list.end(), [&](const TContextModuleClass& k) { return k.Name == c.Name; });
  if (it != list.end())
    *it = std::move(c);
  else
    list.push_back(std::move(c));
}

void UnregisterContextModule(const std::string& name) {
  std::erase_if(Classes(), [&](const TContextModuleClass& k) { return k.Name == name; });
}

const std::vector<TContextModuleClass>& RegisteredContextModules() { return Classes(); }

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
  return SelectionIsOneKind(selection) && selection->Items(0)->IsClosed();
}

bool SelectionAllOfKinds(const TConnectedItems* selection, const TTagSet& tags) {
  if (!selection || selection->Count() == 0) return false;
  return std::all_of(selection->All().begin(), selection->All().end(),
                     [&](const TAbstractItem* it) { return it && tags.Has(it->KindTag()); });
}

bool SelectionNotEmpty(const TConnectedItems* selection) { return selection && selection->Count() > 0; }

}  // namespace ulitsa
