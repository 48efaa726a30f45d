#pragma once
// Node templates by asset path ("UIPanel/UI_Stage", "Stage/Stage_3"). A
// template is a node tree kept inactive under the scene's hidden holder; the
// game copies it with Scene::Instantiate. Templates are found once and kept:
// first among those registered, then through the loader (the scene-data
// loader reads assets/<path>.json).
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/scene.h"

namespace engine {

class Templates {
 public:
  using Loader = std::function<Node*(Scene& scene, Node& holder, std::string_view path)>;

  explicit Templates(Scene& scene);

  // The template at `path`, loading it on first use; null when there is none.
  Node* Find(std::string_view path);
  // A new, empty template node to fill in code (tests, built-in fallbacks).
  Node& Create(std::string_view path);
  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  int loads() const { return loads_; }
  Node& holder() { return *holder_; }

 private:
  Scene& scene_;
  Ref<Node> holder_;
  Loader loader_;
  std::unordered_map<std::string, Ref<Node>> by_path_;
  int loads_ = 0;
};

}  // namespace engine
