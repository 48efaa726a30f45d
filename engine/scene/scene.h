#pragma once
// The scene: one tree of nodes under a root, the lifecycle of its components,
// deferred destruction and the routine host. Structural changes requested
// while the tree is walked are safe: walks run over snapshots of Refs, and
// destruction waits for the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/spare_lists.h"

namespace engine {

// Old-to-new object ids of one template clone, so that a cloned component can
// point its references at the copies instead of the template.
class CloneMap {
 public:
  void Add(const Object& from, const Object& to) { map_[Key(from.object_id())] = to.object_id(); }
  template <class T>
  void Remap(Ref<T>& ref) const {
    auto it = map_.find(Key(ref.id()));
    if (it != map_.end()) ref = Ref<T>(static_cast<T*>(Object::Resolve(it->second)));
  }

 private:
  static std::uint64_t Key(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
  std::unordered_map<std::uint64_t, ObjectId> map_;
};

// Components that hold Refs into their own template override this.
class CloneAware {
 public:
  virtual ~CloneAware() = default;
  virtual void OnCloned(const CloneMap& map) = 0;
};

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Node& root() { return *root_; }
  const Node& root() const { return *root_; }
  Node* Find(std::string_view path) const { return root_->Find(path); }
  Node& CreateNode(std::string name, Node* parent = nullptr);
  // Copies `source` (any node, in this scene or a template) with its
  // components and children as a new last child of `parent`.
  Node& Instantiate(const Node& source, Node& parent);
  // Both take effect at the end of the frame.
  void Destroy(Node& node);
  void Destroy(Component& component);

  // While a batch is open, components that become live wait; when the last
  // batch closes every OnCreate of them runs, then every OnEnable.
  class Batch {
   public:
    explicit Batch(Scene& scene) : scene_(scene) { ++scene_.batch_depth_; }
    ~Batch() {
      if (--scene_.batch_depth_ == 0) scene_.FlushLiveQueue();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Scene& scene_;
  };

  RoutineScheduler& routines() { return routines_; }

  // Called for every component of every copy Instantiate makes, after the
  // whole copy is built and before any of its creation hooks: the scene-data
  // layer points copied references at the copies. One hook for all scenes.
  using CloneHook = void (*)(Component& copy, const CloneMap& map);
  static void SetCloneHook(CloneHook hook) { clone_hook_ = hook; }

  // Frame phases (the engine loop calls these in its written order).
  void RunStarts();
  void RunUpdates();
  void FlushDestroys();
  void BroadcastFocus(bool focused);
  void BroadcastQuit();
  // Destroys every node with its hooks; the destructor calls it too.
  void Shutdown();

  std::size_t ComponentCount() const { return update_list_.size(); }
  // Components that may have per-frame work: all but those known to have no OnUpdate.
  std::size_t PerFrameCount() const;
  // Those the per-frame walk visits now: live, started, with per-frame work
  // and not asleep.
  std::size_t WalkedCount() const;

  // Called by Node when activity, parent or components change.
  void RefreshLiveness(Node& subtree);
  void RegisterComponent(Component& component);
  // The per-frame walk's membership (Component::SleepUpdates, WakeUpdates and
  // the lifecycle call these): a component is in it exactly while it is
  // live, started, not asleep and not known to have no OnUpdate.
  void JoinWalk(Component& component);
  void LeaveWalk(Component& component);
  // Components sleeping until a key (Component::SleepUntilKey): the input
  // phase wakes them all in a tick in which a key went down.
  void AwaitKey(Component& component);
  void WakeKeySleepers();

 private:
  void CollectTransitions(Node& node, bool parent_active, std::vector<Component*>& to_live,
                          std::vector<Component*>& to_dead);
  void MakeLive(const std::vector<Component*>& components);
  void FlushLiveQueue();
  void SortUpdateList();
  void DestroyNow(Node& node);
  void CallDestroyHooks(Node& node);

  std::unique_ptr<Node> root_;
  RoutineScheduler routines_;
  std::vector<Ref<Component>> update_list_;  // every component (in update order once sorted)
  // The per-frame walk, in update order: only what has per-frame work now,
  // so a scene of thousands of components walks the few that move. Entries
  // are live (a component leaves before it can be freed); one that leaves
  // while the walk runs leaves a null behind, dropped after the walk.
  std::vector<Component*> tick_list_;
  std::size_t walk_at_ = 0;  // the entry the walk is at, while it runs
  bool walking_ = false;
  bool walk_holes_ = false;
  // Types whose OnUpdate is the base's: a property of the type, so one
  // instance that showed it takes every inactive one out of the walk too.
  std::unordered_set<std::type_index> noop_update_types_;
  bool HasNoUpdate(const Component& c) const;
  bool update_list_dirty_ = false;
  std::vector<Ref<Component>> pending_start_;
  std::vector<Ref<Component>> live_queue_;
  std::vector<Ref<Component>> key_sleepers_;
  std::vector<Ref<Component>> waking_;
  SpareLists<Component*> component_lists_;
  SpareLists<Ref<Component>> ref_lists_;
  std::vector<Ref<Node>> destroy_nodes_;
  std::vector<Ref<Component>> destroy_components_;
  int batch_depth_ = 0;
  std::uint64_t next_sequence_ = 1;
  bool shut_down_ = false;
  static inline CloneHook clone_hook_ = nullptr;
};

}  // namespace engine
