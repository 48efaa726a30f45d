/*
 * Keeps template trees under an inactive holder node and finds them by path in a map of Refs,
 * asking the loader when no living entry is there.
 */
#include "engine/scene/templates.h"

namespace engine {

Templates::Templates(Scene& scene) : scene_(scene) {
  Node& holder = scene.CreateNode("__templates__");
  holder.SetActive(false);  // nothing in a template runs
  holder_ = &holder;
}

Node* Templates::Find(std::string_view path) {
  const std::string key(path);
  if (auto it = by_path_.find(key); it != by_path_.end()) {
    if (Node* node = it->second.get()) return node;
    // The template was destroyed since; forget it and load the path afresh.
    by_path_.erase(it);
  }
  if (!loader_ || !holder_) return nullptr;
  Node* loaded = loader_(scene_, *holder_, path);
  // Counts failed loads too. A null result is not stored, so the next Find asks the loader again.
  ++loads_;
  if (loaded) by_path_[key] = loaded;
  return loaded;
}

Node& Templates::Create(std::string_view path) {
  Node& node = holder_->AddChild(std::string(path));
  by_path_[std::string(path)] = &node;
  return node;
}

}  // namespace engine
