#pragma once
// A named scene node: a transform, an active flag, a layer, components and
// children. Nodes own their children and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/component_cast.h"
#include "engine/scene/object.h"

namespace engine {

class Scene;

class Node : public Object {
 public:
  Node(Scene& scene, std::string name);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() override;

  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) {
    name_ = std::move(name);
    ++path_epoch_;
  }
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int SiblingIndex() const;

  // Relative path lookup, "Start/Menu/Record/Label": each part names a direct
  // child; the first child with that name wins. Inactive nodes are found too.
  Node* Find(std::string_view path) const;
  // "Root/Start/Menu" from the scene root down to this node.
  std::string Path() const;

  // Activity.
  bool active_self() const { return active_self_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  bool destroy_queued() const { return destroy_queued_; }
  // Moves on whenever any node is renamed, moved under another parent or
  // queued for destruction: a node seen standing at a path (its name and
  // its parents' names up to the root) still stands there while this has
  // not moved, or until it is gone, which a Ref to it answers.
  static std::uint64_t PathEpoch() { return path_epoch_; }
  // Moves on whenever a component is added to any node or taken off one
  // (a node destroyed takes its components with it): a list of the
  // components of some kind on a node holds while this has not moved.
  static std::uint64_t ComponentsEpoch() { return components_epoch_; }

  // Transform: position, rotation about z in degrees, scale, all relative to the parent.
  Vec3 local_position() const { return position_; }
  void set_local_position(Vec3 p) {
    position_ = p;
    Touch();
  }
  float local_rotation() const { return rotation_; }
  void set_local_rotation(float degrees) {
    rotation_ = degrees;
    Touch();
  }
  Vec3 local_scale() const { return scale_; }
  void set_local_scale(Vec3 s) {
    scale_ = s;
    Touch();
  }
  // When the local transform or the parent last changed: a stamp from one
  // counter for all nodes, so "has anything above me moved since stamp S"
  // is a walk up comparing numbers (LatestPoseStamp) instead of matrices.
  // A write of the same value counts as a change.
  std::uint64_t pose_stamp() const { return pose_stamp_; }
  std::uint64_t LatestPoseStamp() const;
  // The latest stamp of this node or of any node below it (a child made
  // here, or moved in or out, counts): "has anything under me moved since
  // stamp S" without visiting the children.
  std::uint64_t SubtreePoseStamp() const { return subtree_pose_stamp_; }
  // The stamp the next change will get is greater than this.
  static std::uint64_t PoseEpoch() { return pose_epoch_; }
  void ResetLocalTransform();
  Mat4 LocalMatrix() const { return Mat4::TRS(position_, rotation_, scale_); }
  // Kept from the last call until a stamp up the tree says something moved:
  // the same bits as the product of the local matrices, without the products.
  Mat4 WorldMatrix() const;
  // The matrix's last column, worked out alone when the matrix is not kept:
  // the same sums up the tree, without this node's own turn and scale (a
  // rolling ball's angle) or the columns the place does not read.
  Vec3 world_position() const;
  void set_world_position(Vec3 world);
  Vec3 LocalToWorld(Vec3 local_point) const { return WorldMatrix().TransformPoint(local_point); }
  Vec3 WorldToLocal(Vec3 world_point) const { return WorldMatrix().Inverse().TransformPoint(world_point); }
  // World scale along x, y, z (ignores rotation), as the physics adapter needs.
  Vec3 LossyScale() const;

  // Structure. A child added to an active parent becomes live at once.
  Node& AddChild(std::string name);
  // Moves this node under `parent` (keeping local values); null makes it a root child.
  void SetParent(Node* parent);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component& AddComponentObject(std::unique_ptr<Component> component);

 private:
  friend class Scene;
  Scene* scene_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool destroy_queued_ = false;
  int layer_ = 0;
  Vec3 position_{};
  float rotation_ = 0;
  Vec3 scale_{1, 1, 1};
  std::uint64_t pose_stamp_ = ++pose_epoch_;
  std::uint64_t subtree_pose_stamp_ = pose_stamp_;
  // WorldMatrix() as of the epoch in world_epoch_ (0: none yet).
  mutable Mat4 world_{};
  mutable std::uint64_t world_epoch_ = 0;
  // world_position() as of the epoch in place_epoch_ (0: none yet).
  mutable Vec3 place_{};
  mutable std::uint64_t place_epoch_ = 0;
  void Touch() {
    pose_stamp_ = ++pose_epoch_;
    MarkSubtreeMoved(parent_);
  }
  // `from` and the nodes above it have had a node below them move.
  void MarkSubtreeMoved(Node* from) {
    subtree_pose_stamp_ = pose_stamp_;
    for (Node* n = from; n; n = n->parent_) n->subtree_pose_stamp_ = pose_stamp_;
  }
  static inline std::uint64_t pose_epoch_ = 0;
  static inline std::uint64_t path_epoch_ = 0;
  static inline std::uint64_t components_epoch_ = 0;
};

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T&>(AddComponentObject(std::move(component)));
}

template <class T>
T* Node::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroy_queued_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (!include_inactive && !child->active_self_) continue;
    if (T* t = child->GetComponentInChildren<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !ActiveInHierarchy()) return;
  for (const auto& c : components_)
    if (!c->destroy_queued_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  for (const auto& child : children_) {
    if (!include_inactive && !child->active_self_) continue;
    child->GetComponentsInChildren<T>(out, include_inactive);
  }
}

}  // namespace engine
