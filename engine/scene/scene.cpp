/*
 * Turns changes in the node tree into lifecycle hooks. RefreshLiveness compares what should be
 * live with what is, disables the leavers at once and hands the newcomers to MakeLive, or to
 * live_queue_ while a batch is open. MakeLive creates and enables them and queues the unstarted
 * for RunStarts, which puts them in tick_list_, the list RunUpdates walks. Destroy only queues;
 * FlushDestroys runs the last hooks and frees. The queues hold Refs, which answer null once the
 * object is gone, but tick_list_ holds raw pointers, so a component has to leave it before it is
 * freed.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

Scene::Scene() : root_(std::make_unique<Node>(*this, "Root")) {}

Scene::~Scene() { Shutdown(); }

Node& Scene::CreateNode(std::string name, Node* parent) {
  if (!parent) parent = root_.get();
  auto node = std::make_unique<Node>(*this, std::move(name));
  // Taken before the pointer is moved into the parent's list; the node itself stays where it is on
  // the heap, so the reference remains good.
  Node& n = *node;
  n.parent_ = parent;
  n.MarkSubtreeMoved(parent);  // a child arrived
  parent->children_.push_back(std::move(node));
  return n;
}

namespace {

// Copies depth first and fills the map on the way. A component may refer to a node copied later,
// so references can be remapped only when the outermost call has returned.
Node& CloneInto(Scene& scene, const Node& source, Node& parent, CloneMap& map, std::vector<Component*>& copies) {
  Node& copy = scene.CreateNode(source.name(), &parent);
  map.Add(source, copy);
  copy.set_layer(source.layer());
  copy.set_local_position(source.local_position());
  copy.set_local_rotation(source.local_rotation());
  copy.set_local_scale(source.local_scale());
  // Activity first, so components attach to a node that already has its flag.
  copy.SetActive(source.active_self());
  for (const auto& component : source.components()) {
    auto clone = component->Clone();
    if (!clone) {
      log::Warning(fmt::format("{} cannot be copied; the copy of {} goes without it", component->TypeName(),
                               source.Path()));
      continue;
    }
    Component& added = copy.AddComponentObject(std::move(clone));
    map.Add(*component, added);
    copies.push_back(&added);
  }
  for (const auto& child : source.children()) CloneInto(scene, *child, copy, map, copies);
  return copy;
}

}  // namespace

Node& Scene::Instantiate(const Node& source, Node& parent) {
  // Closes on return, after the remapping below, so OnCreate sees references into the copy. Under
  // a caller's own batch the depth goes 1, 2, 1 and the hooks wait for that outer one.
  Batch batch(*this);
  CloneMap map;
  std::vector<Component*> copies;
  Node& copy = CloneInto(*this, source, parent, map, copies);
  for (Component* c : copies) {
    if (clone_hook_) clone_hook_(*c, map);
    // Runs after the hook, so OnCloned finds the registered references already remapped. Remapping
    // them again changes nothing: they now hold ids of copies, which are not keys in the map.
    if (auto* aware = dynamic_cast<CloneAware*>(c)) aware->OnCloned(map);
  }
  return copy;
}

void Scene::Destroy(Node& node) {
  if (&node == root_.get() || node.destroy_queued_) return;
  node.destroy_queued_ = true;
  ++Node::path_epoch_;
  destroy_nodes_.emplace_back(&node);
}

void Scene::Destroy(Component& component) {
  // A second request must not queue it twice. The flag also makes CollectTransitions treat the
  // component as not to live, so it cannot be enabled again before the flush.
  if (component.destroy_queued_) return;
  component.destroy_queued_ = true;
  destroy_components_.emplace_back(&component);
}

void Scene::RegisterComponent(Component& component) {
  component.sequence_ = next_sequence_++;
  update_list_.emplace_back(&component);
  update_list_dirty_ = true;
}

// Only collects and calls no hooks, so the tree cannot change under the recursion. Under an
// inactive parent `active` is false all the way down, and whatever is still live there lands in
// to_dead. A node's components come before those of its children.
void Scene::CollectTransitions(Node& node, bool parent_active, std::vector<Component*>& to_live,
                               std::vector<Component*>& to_dead) {
  const bool active = parent_active && node.active_self_;
  for (const auto& c : node.components_) {
    const bool should_live = active && c->enabled_ && !c->destroy_queued_;
    if (should_live && !c->live_) to_live.push_back(c.get());
    if (!should_live && c->live_) to_dead.push_back(c.get());
  }
  for (const auto& child : node.children_) CollectTransitions(*child, active, to_live, to_dead);
}

void Scene::RefreshLiveness(Node& subtree) {
  const bool parent_active = subtree.parent_ ? subtree.parent_->ActiveInHierarchy() : true;
  SpareLists<Component*>::Lease live(component_lists_), dead(component_lists_);
  std::vector<Component*>& to_live = *live;
  std::vector<Component*>& to_dead = *dead;
  CollectTransitions(subtree, parent_active, to_live, to_dead);
  for (Component* c : to_dead) {
    // Cleared before OnDisable, so a refresh started by that hook does not collect the component
    // again.
    c->live_ = false;
    LeaveWalk(*c);
    // Only a component that saw OnEnable hears OnDisable (one that hides itself
    // in OnCreate, or still waits in a batch, never did).
    if (c->enable_ran_) {
      c->enable_ran_ = false;
      c->OnDisable();
    }
  }
  if (to_live.empty()) return;
  if (batch_depth_ > 0) {
    // Mark them now so that a second refresh in the same batch does not queue them twice.
    for (Component* c : to_live) {
      c->live_ = true;
      live_queue_.emplace_back(c);
    }
    return;
  }
  // All are marked before the first hook runs; a refresh from inside one hook would otherwise
  // collect the rest a second time.
  for (Component* c : to_live) c->live_ = true;
  MakeLive(to_live);
}

void Scene::AwaitKey(Component& component) { key_sleepers_.emplace_back(&component); }

void Scene::WakeKeySleepers() {
  waking_.clear();
  waking_.swap(key_sleepers_);  // one that sleeps again while woken waits for the next key
  for (auto& ref : waking_)
    if (Component* c = ref.get()) {
      c->awaits_key_ = false;
      c->WakeUpdates();
    }
  waking_.clear();
}

void Scene::FlushLiveQueue() {
  std::vector<Component*> components;
  for (auto& ref : live_queue_)
    if (Component* c = ref.get()) components.push_back(c);
  // Emptied before the hooks run: a hook may open and close a batch of its own, which would flush
  // the same entries again.
  live_queue_.clear();
  MakeLive(components);
}

void Scene::MakeLive(const std::vector<Component*>& components) {
  SpareLists<Ref<Component>>::Lease lease(ref_lists_);
  std::vector<Ref<Component>>& refs = *lease;
  refs.assign(components.begin(), components.end());
  // Every creation hook of the batch before any enable hook.
  for (auto& ref : refs) {
    Component* c = ref.get();
    if (!c || c->created_ || !c->live_) continue;
    c->created_ = true;
    c->OnCreate();
  }
  for (auto& ref : refs) {
    Component* c = ref.get();
    // An OnCreate in the first pass may have switched this one off; it then stays created but not
    // enabled.
    if (!c || !c->live_) continue;
    // Set before the call, so a component that disables itself in OnEnable still hears OnDisable.
    c->enable_ran_ = true;
    c->OnEnable();
    if (!c->started_) pending_start_.push_back(ref);
    else if (c->live_) JoinWalk(*c);
  }
}

void Scene::SortUpdateList() {
  // The comparison below dereferences without a check, so dead Refs have to go first. Order 0 with
  // sequences 5 and 2, and order -1 with sequence 9, sort to 9, 2, 5.
  std::erase_if(update_list_, [](const Ref<Component>& r) { return !r; });
  std::stable_sort(update_list_.begin(), update_list_.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    const int oa = a->UpdateOrder(), ob = b->UpdateOrder();
    if (oa != ob) return oa < ob;
    return a->sequence_ < b->sequence_;
  });
  update_list_dirty_ = false;
}

void Scene::JoinWalk(Component& c) {
  if (c.in_walk_ || !c.live_ || !c.started_ || c.updates_asleep_ || HasNoUpdate(c)) return;
  c.in_walk_ = true;
  // Kept as it was on joining, so the list stays consistently ordered even if UpdateOrder later
  // answers differently.
  c.walk_order_ = c.UpdateOrder();
  // Its place in update order among the entries there are (a few dozen at
  // most): after the last one that runs before it.
  const auto runs_after = [&c](const Component* other) {
    return other->walk_order_ > c.walk_order_ || (other->walk_order_ == c.walk_order_ && other->sequence_ > c.sequence_);
  };
  // Joining orders 0, 0, 5 with order 0 and the highest sequence stops at index 2. Nulls are
  // passed over too: a component that leaves and rejoins during its own OnUpdate lands behind the
  // walk and is not updated twice.
  std::size_t at = tick_list_.size();
  while (at > 0 && (!tick_list_[at - 1] || runs_after(tick_list_[at - 1]))) --at;
  // Inserting at 2 while the walk is at 3 pushes the running entry to 4, and walk_at_ must follow
  // or that entry runs again. A newcomer placed beyond the walk is still updated in this tick.
  tick_list_.insert(tick_list_.begin() + static_cast<std::ptrdiff_t>(at), &c);
  // Behind the walk: its turn in this tick has passed.
  if (walking_ && at <= walk_at_) ++walk_at_;
}

void Scene::LeaveWalk(Component& c) {
  if (!c.in_walk_) return;
  c.in_walk_ = false;
  auto it = std::find(tick_list_.begin(), tick_list_.end(), &c);
  if (it == tick_list_.end()) return;
  // Erasing entry 1 while the walk is at 3 would shift entry 4 into 3, and the next step would
  // skip it.
  if (walking_) {
    *it = nullptr;
    walk_holes_ = true;
  } else {
    tick_list_.erase(it);
  }
}

std::size_t Scene::PerFrameCount() const {
  std::size_t n = 0;
  for (const auto& ref : update_list_)
    if (const Component* c = ref.get(); c && !HasNoUpdate(*c)) ++n;
  return n;
}

std::size_t Scene::WalkedCount() const {
  return static_cast<std::size_t>(std::count_if(tick_list_.begin(), tick_list_.end(), [](const Component* c) { return c; }));
}

void Scene::RunStarts() {
  if (pending_start_.empty()) return;
  std::vector<Ref<Component>> starting;
  // Components that OnStart brings to life go into the emptied queue and start at the next call.
  starting.swap(pending_start_);
  std::stable_sort(starting.begin(), starting.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    // Dead Refs sort last, and two dead ones count as equal, so the lines below can dereference
    // both.
    if (!a || !b) return static_cast<bool>(a) && !b;
    const int oa = a->UpdateOrder(), ob = b->UpdateOrder();
    if (oa != ob) return oa < ob;
    return a->sequence_ < b->sequence_;
  });
  for (auto& ref : starting) {
    Component* c = ref.get();
    // Enabled, disabled and enabled again before this phase, a component is queued twice; started_
    // lets only one entry count.
    if (!c || c->started_) continue;
    // Disabled before its start: it starts when live again (becoming live
    // queues it anew), so it need not wait here, sorted every tick.
    if (!c->live_) continue;
    c->started_ = true;
    c->OnStart();
    JoinWalk(*c);
  }
}

void Scene::RunUpdates() {
  walking_ = true;
  // Walks by index and rereads the size, because a hook may insert into the list and move its
  // storage.
  for (walk_at_ = 0; walk_at_ < tick_list_.size(); ++walk_at_) {
    Component* c = tick_list_[walk_at_];
    if (!c) continue;
    c->OnUpdate();
    // The base's OnUpdate: the type has no per-frame work, and every other
    // component of it stays out of the walk from now on.
    if (c->update_is_noop_) {
      // Instances already in the list still get one call and leave the same way; JoinWalk turns
      // away those that come later.
      noop_update_types_.insert(typeid(*c));
      LeaveWalk(*c);
    }
  }
  walking_ = false;
  if (walk_holes_) {
    std::erase(tick_list_, nullptr);
    walk_holes_ = false;
  }
}

// typeid gives the object's most derived type, so a subclass with its own OnUpdate is not ruled
// out by its base being in the set.
bool Scene::HasNoUpdate(const Component& c) const {
  return c.update_is_noop_ || noop_update_types_.contains(typeid(c));
}

void Scene::BroadcastFocus(bool focused) {
  if (update_list_dirty_) SortUpdateList();
  // A hook may register components and grow update_list_, so the loop runs over a copy; the new
  // ones miss this broadcast.
  const std::vector<Ref<Component>> snapshot = update_list_;
  for (auto& ref : snapshot)
    if (Component* c = ref.get(); c && c->live_) c->OnFocus(focused);
}

void Scene::BroadcastQuit() {
  if (update_list_dirty_) SortUpdateList();
  const std::vector<Ref<Component>> snapshot = update_list_;
  // Tests created_ rather than live_, so components that are inactive now but had their OnCreate
  // hear it too.
  for (auto& ref : snapshot)
    if (Component* c = ref.get(); c && c->created_) c->OnQuit();
}

// For a parent P with a child C the order is P.OnDisable, C.OnDisable, C.OnDestroy, P.OnDestroy,
// so a parent's OnDestroy still finds its children in memory.
void Scene::CallDestroyHooks(Node& node) {
  for (const auto& c : node.components_) {
    c->live_ = false;
    LeaveWalk(*c);
    if (c->enable_ran_) {
      c->enable_ran_ = false;
      c->OnDisable();
    }
  }
  for (const auto& child : node.children_) CallDestroyHooks(*child);
  for (const auto& c : node.components_) {
    routines_.StopAllOf(*c);
    if (c->created_) c->OnDestroy();
  }
}

void Scene::DestroyNow(Node& node) {
  CallDestroyHooks(node);
  Node* parent = node.parent_;
  if (!parent) return;
  auto& siblings = parent->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&node](const auto& c) { return c.get() == &node; });
  if (it != siblings.end()) siblings.erase(it);  // frees the subtree; its Refs now answer gone
  ++Node::components_epoch_;
  update_list_dirty_ = true;
}

void Scene::FlushDestroys() {
  if (destroy_components_.empty() && destroy_nodes_.empty()) return;
  // Hooks may queue further destroys: keep going until nothing is left.
  while (!destroy_components_.empty() || !destroy_nodes_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroy_components_);
    for (auto& ref : components) {
      Component* c = ref.get();
      if (!c) continue;
      Node& node = c->node();
      c->live_ = false;
      LeaveWalk(*c);
      if (c->enable_ran_) {
        c->enable_ran_ = false;
        c->OnDisable();
      }
      routines_.StopAllOf(*c);
      if (c->created_) c->OnDestroy();
      auto& list = node.components_;
      // Looked up only after the hooks, which may have changed the node's component list.
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
      ++Node::components_epoch_;
      update_list_dirty_ = true;
    }
    std::vector<Ref<Node>> nodes;
    nodes.swap(destroy_nodes_);
    // If a node and its descendant are both queued, freeing the ancestor first leaves the
    // descendant's Ref null, and it is skipped.
    for (auto& ref : nodes)
      if (Node* n = ref.get()) DestroyNow(*n);
  }
  // The registry forgets what is gone (it is sorted only when broadcast to).
  if (update_list_dirty_) std::erase_if(update_list_, [](const Ref<Component>& r) { return !r; });
}

void Scene::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  // Reads the list afresh each round, since hooks may change it. Children A, B, C go in the order
  // C, B, A.
  while (!root_->children_.empty()) {
    Node& last = *root_->children_.back();
    DestroyNow(last);
  }
  for (const auto& c : root_->components_) {
    routines_.StopAllOf(*c);
    if (c->created_) c->OnDestroy();
  }
  root_->components_.clear();
  update_list_.clear();
  // The root's components were freed above without LeaveWalk, so their raw pointers are dropped
  // here.
  tick_list_.clear();
  pending_start_.clear();
}

}  // namespace engine
