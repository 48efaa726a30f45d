#pragma once
// Builds node trees from scene files: the main scene ("scenes/main"), panel
// templates ("UIPanel/<Name>") and stage templates ("Stage/<n>"), JSON under
// assets/. The format is in docs/scene-data.md; in short, a file is one node:
//
//   { "name": "Start", "active": true, "layer": 5,
//     "position": [0, 120, 0], "rotation": 0, "scale": [1, 1, 1],
//     "components": [ { "type": "Label", "text": "Go", "fontSize": 40 },
//                     { "type": "Button", "onClick": [
//                         { "target": "", "component": "UI_Main", "method": "GameStart" } ] } ],
//     "children": [ ... ] }
//
// References are paths, resolved once the whole file is built: relative to
// the file's root node ("" is the root itself), "/A/B" from the scene's root,
// "@UIPanel/Name" a template. A whole file is built inside one Scene::Batch,
// so every OnCreate of it runs (after the references are set) before any
// OnStart.
//
// What cannot be understood (bad JSON, an unknown component type, field,
// method or path, a value of the wrong type) is reported with the file and
// the node's path inside it, logged as an error, and skipped; everything
// else still loads.
#include <filesystem>

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/templates.h"
#include "engine/scenedata/component_registry.h"

namespace engine::scenedata {

struct SceneProblem {
  std::string file;       // the asset path or file name given to the loader
  std::string node_path;  // "Panel/Grid/Item" inside the file; empty for the file as a whole
  std::string message;

  // "file: node: message"
  std::string Text() const;
};

class SceneLoader {
 public:
  explicit SceneLoader(Scene& scene, const ComponentRegistry& registry = ComponentRegistry::Global());

  // Where "@path" references are looked up; the current engine's templates by default.
  void set_templates(Templates* templates) { templates_ = templates; }

  // Builds the file's node as the new last child of `parent`; null (reported)
  // when the text is not JSON or not a node object.
  Node* LoadText(std::string_view text, Node& parent, std::string_view file_name);
  // The asset at `asset_path` ("UIPanel/UI_Stage" reads assets/UIPanel/UI_Stage.json).
  Node* LoadAsset(std::string_view asset_path, Node& parent);
  Node* LoadFile(const std::filesystem::path& file, Node& parent);

  const std::vector<SceneProblem>& problems() const { return problems_; }
  void ClearProblems() { problems_.clear(); }

  struct FileContext;  // one file being built (scene_loader.cpp)

 private:
  void Report(FileContext& file, std::string node_path, std::string message);
  void BuildFile(FileContext& file, const nlohmann::json& data);

  Scene& scene_;
  const ComponentRegistry& registry_;
  Templates* templates_ = nullptr;
  std::vector<SceneProblem> problems_;
};

// Loads the main scene under the scene's root; problems go to the log (and to
// `problems` when given).
Node* LoadScene(Engine& engine, std::string_view asset_path = "scenes/main",
                std::vector<SceneProblem>* problems = nullptr);

// Makes engine.templates() read "<path>" from assets/<path>.json on first use.
void InstallTemplateLoader(Engine& engine);

}  // namespace engine::scenedata
