#pragma once
// Context modules: per-kind editor modules that exist only while their context holds (typically: the
// selection holds items of their kinds), so that their floating buttons, modes and info cells come and go
// with the selection. Each editor unit registers its module class with a host; that host's refresh creates
// a module whose class's context holds and retires one whose context no longer holds (UpdateContextModules).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TagSet.h"
#include "plan/PlanComponent.h"

namespace ulitsa {

class TPlanHost;
class TConnectedItems;
class TAbstractItem;

class TContextDataModule : public TComponentOwner {
 public:
  explicit TContextDataModule(TPlanHost& host);
  ~TContextDataModule() override;

  // The name of the class that the host created the module for.
  const std::string& ClassName() const { return ClassName_; }

  // The selection and its first member, from the host.
  TConnectedItems* CurrentSelection() const;
  TAbstractItem* CurrentItem() const;

 private:
  friend class TPlanHost;
  std::string ClassName_;
};

// A registered module class: its name, its class-level context test and how to make an instance.
struct TContextModuleClass {
  std::string Name;
  std::function<bool(TPlanHost&)> IsContextActive;
  std::function<std::unique_ptr<TContextDataModule>(TPlanHost&)> Create;
};

// A class T with `static constexpr char kClassName[]`, `static bool IsContextActive(TPlanHost&)` and a
// constructor from TPlanHost& and then `args` (kept by reference: they outlive the registration).
template <class T, class... A>
TContextModuleClass ContextModuleClassOf(A&... args) {
  return {T::kClassName, &T::IsContextActive, [&args...](TPlanHost& h) { return std::make_unique<T>(h, args...); }};
}

// Keeps a class registered with a host for the life of a scope (an editor unit, a test).
class TContextModuleRegistration {
 public:
  TContextModuleRegistration(TPlanHost& host, TContextModuleClass c);
  ~TContextModuleRegistration();
  TContextModuleRegistration(const TContextModuleRegistration&) = delete;
  TContextModuleRegistration& operator=(const TContextModuleRegistration&) = delete;

 private:
  TPlanHost& Host_;
  std::string Name_;
};

// The context tests of the editor modules, on a selection (nullptr counts as empty).
// The first selected item is of this kind.
bool FirstSelectedIsKind(const TConnectedItems* selection, int tag);
// The selection is not empty and every selected item is of the first one's kind.
bool SelectionIsOneKind(const TConnectedItems* selection);
// The first selected item is an area (a closed kind) and every selected item is of its kind.
bool SelectionIsOneAreaKind(const TConnectedItems* selection);
// The selection is not empty and every selected item is of one of these kinds.
bool SelectionAllOfKinds(const TConnectedItems* selection, const TTagSet& tags);
bool SelectionNotEmpty(const TConnectedItems* selection);

}  // namespace ulitsa
