#include "engine/scene/node.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
Node::~Node() = default;

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty() && current) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part && !child->destroy_queued_) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<Node*>(current);
}

std::string Node::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_self_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  scene_->RefreshLiveness(*this);
}

void Node::ResetLocalTransform() {
  position_ = {};
  rotation_ = 0;
  scale_ = {1, 1, 1};
  Touch();
}

std::uint64_t Node::LatestPoseStamp() const {
  std::uint64_t latest = pose_stamp_;
  for (const Node* p = parent_; p; p = p->parent_) latest = std::max(latest, p->pose_stamp_);
  return latest;
}

Mat4 Node::WorldMatrix() const {
  // Every write up the tree since the epoch the matrix was kept at has a later stamp.
  if (world_epoch_ != 0 && LatestPoseStamp() <= world_epoch_) return world_;
  // Multiplied from this node upwards, always: floats do not associate, and
  // a product grouped another way would move the physics by a bit.
  Mat4 m = LocalMatrix();
  for (const Node* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  world_ = m;
  world_epoch_ = pose_epoch_;
  return m;
}

Vec3 Node::world_position() const {
  const std::uint64_t latest = LatestPoseStamp();
  if (world_epoch_ != 0 && latest <= world_epoch_) return world_.Translation();
  if (place_epoch_ != 0 && latest <= place_epoch_) return place_;
  // What WorldMatrix() multiplies into its last column, level by level in
  // the same order: each parent's turn and scale applied to the place
  // below, then its own place added.
  Vec3 t = position_;
  for (const Node* p = parent_; p; p = p->parent_) t = p->LocalMatrix().TransformPoint(t);
  place_ = t;
  place_epoch_ = pose_epoch_;
  return t;
}

void Node::set_world_position(Vec3 world) {
  position_ = parent_ ? parent_->WorldToLocal(world) : world;
  Touch();
}

Vec3 Node::LossyScale() const {
  Vec3 s = scale_;
  for (const Node* p = parent_; p; p = p->parent_) s = {s.x * p->scale_.x, s.y * p->scale_.y, s.z * p->scale_.z};
  return s;
}

Node& Node::AddChild(std::string name) { return scene_->CreateNode(std::move(name), this); }

void Node::SetParent(Node* parent) {
  if (!parent_) return;  // the root stays the root
  if (!parent) parent = &scene_->root();
  if (parent == parent_ || parent == this) return;
  for (const Node* p = parent; p; p = p->parent_)
    if (p == this) return;  // refusing a cycle: a node cannot move under its own child
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  Node* const old_parent = parent_;
  parent_ = parent;
  ++path_epoch_;
  Touch();
  MarkSubtreeMoved(old_parent);  // the old parents have lost a child
  parent->children_.push_back(std::move(self));
  scene_->RefreshLiveness(*this);
}

Component& Node::AddComponentObject(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.node_ = this;
  components_.push_back(std::move(component));
  ++components_epoch_;
  scene_->RegisterComponent(c);
  scene_->RefreshLiveness(*this);
  return c;
}

}  // namespace engine
