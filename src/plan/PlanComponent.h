#pragma once
// What the interaction components share: an owner that can be retired before it is deleted, weak references
// that notice a component's end, and the lists of a plan host that the components join while they live.
//
// Every component belongs to one host (its owner's, or the one it is given) and joins that host's lists
// only; the host outlives every component and owner made on it.
//
// A context module is freed by a refresh that may run inside one of its own handlers, so it is first retired:
// from then on its actions, modes and info cells count as being destroyed (no update, no button, no shortcut,
// no info cell, no mouse events), and the host deletes it once the event that caused the refresh has
// returned.
#include <cstddef>
#include <memory>
#include <vector>

namespace ulitsa {

class TPlanHost;

// A data module or form owning components, on the host whose lists its components join.
class TComponentOwner {
 public:
  explicit TComponentOwner(TPlanHost& host) : Host_(host) {}
  virtual ~TComponentOwner() = default;
  TComponentOwner(const TComponentOwner&) = delete;
  TComponentOwner& operator=(const TComponentOwner&) = delete;

  TPlanHost& Host() const { return Host_; }
  bool Retiring() const { return Retiring_; }
  void Retire() { Retiring_ = true; }

 private:
  TPlanHost& Host_;
  bool Retiring_ = false;
};

// Lets weak references see that an object is gone.
class TLifeToken {
 public:
  TLifeToken() = default;
  // A copy is another object with a life of its own.
  TLifeToken(const TLifeToken&) : Token_(std::make_shared<char>()) {}
  TLifeToken& operator=(const TLifeToken&) { return *this; }
  std::weak_ptr<char> Watch() const { return Token_; }

 private:
  std::shared_ptr<char> Token_ = std::make_shared<char>();
};

// A pointer that answers nullptr once its object is destroyed. T has `const TLifeToken& Life() const`.
template <class T>
class TWeakRef {
 public:
  TWeakRef() = default;
  TWeakRef(T* p) : Ptr_(p), Life_(p ? p->Life().Watch() : std::weak_ptr<char>()) {}  // NOLINT: implicit by design
  T* Get() const { return Life_.expired() ? nullptr : Ptr_; }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = TWeakRef(); }

 private:
  T* Ptr_ = nullptr;
  std::weak_ptr<char> Life_;
};

// The base of floating actions, mouse modes and info cells: made with an owner (on the owner's host) or on
// a host without one.
class TPlanComponent {
 public:
  explicit TPlanComponent(TComponentOwner& owner) : Host_(owner.Host()), Owner_(&owner) {}
  explicit TPlanComponent(TPlanHost& host) : Host_(host), Owner_(nullptr) {}
  virtual ~TPlanComponent() = default;
  TPlanComponent(const TPlanComponent&) = delete;
  TPlanComponent& operator=(const TPlanComponent&) = delete;

  TPlanHost& Host() const { return Host_; }
  // nullptr for a component made without an owner.
  TComponentOwner* Owner() const { return Owner_; }
  // The owner was retired: the component is as good as destroyed.
  bool Destroying() const { return Owner_ != nullptr && Owner_->Retiring(); }
  const TLifeToken& Life() const { return Life_; }

 private:
  TPlanHost& Host_;
  TComponentOwner* Owner_;
  TLifeToken Life_;
};

// A host's list of live components in joining order. Members may leave while the list is being walked
// (a handler destroys a component): their slots are emptied and the list is compacted afterwards.
template <class T>
class TRegistryList {
 public:
  void Add(T* p) { Items_.push_back(p); }
  void Remove(const T* p) {
    for (auto& slot : Items_)
      if (slot == p) slot = nullptr;
    if (Walking_ == 0) Compact();
  }
  // Calls f for every member, skipping members that left meanwhile; members joining meanwhile are not
  // visited.
  template <class F>
  void ForEach(F&& f) {
    TWalk walk(*this);
    const size_t n = Items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* p = Items_[i]) f(*p);
  }
  // The members now, in order.
  std::vector<T*> Members() const {
    std::vector<T*> out;
    out.reserve(Items_.size());
    for (T* p : Items_)
      if (p) out.push_back(p);
    return out;
  }

 private:
  struct TWalk {
    explicit TWalk(TRegistryList& l) : List(l) { ++List.Walking_; }
    ~TWalk() {
      if (--List.Walking_ == 0) List.Compact();
    }
    TRegistryList& List;
  };
  void Compact() { std::erase(Items_, nullptr); }
  std::vector<T*> Items_;
  int Walking_ = 0;
};

}  // namespace ulitsa
