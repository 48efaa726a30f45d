/*
 * Turns the JSON text of a scene or template file into nodes under a given parent. LoadAsset and
 * LoadFile fetch the text and hand it to LoadText, which parses it and calls BuildFile. Building
 * takes two passes: Builder creates nodes and components and sets plain values, while references
 * and event bindings wait in FileContext::pending until the tree is whole. Looking up a template
 * in the second pass can start a nested load, so the names of files being built are shared between
 * loaders. Problems are collected through Report as the work goes on.
 */
#include "engine/scenedata/scene_loader.h"

#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/log/log.h"
#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_reader.h"

namespace engine::scenedata {
namespace {

using nlohmann::json;

// Files being built right now (a template may name another template, never itself).
std::set<std::string>& InProgress() {
  // One set for the whole process, not one per SceneLoader: a nested template load runs in a
  // loader of its own and must still see the names the outer one entered.
  static std::set<std::string> files;
  return files;
}

std::string Describe(const json& value) { return reflect::ValueText(value); }

bool IsCommentKey(const std::string& key) { return !key.empty() && key.front() == '$'; }

}  // namespace

std::string SceneProblem::Text() const {
  // A problem with the file as a whole has no node path, so the middle part is dropped instead of
  // leaving an empty "file: : message".
  if (node_path.empty()) return fmt::format("{}: {}", file, message);
  return fmt::format("{}: {}: {}", file, node_path, message);
}

// One file being built: its root, and the references and bindings to resolve
// once every node of it exists.
struct SceneLoader::FileContext {
  std::string name;
  Node* parent = nullptr;
  Node* root = nullptr;
  struct Pending {
    // Held as a Ref, not a plain pointer, because time passes between queuing and resolving;
    // BuildFile skips the entry if the Ref then gives null.
    Ref<Component> component;
    const ComponentType* type = nullptr;
    const ComponentField* field = nullptr;
    json value;
    std::string node_path;
  };
  std::vector<Pending> pending;
};

// The template store is picked once, here. With no current engine it stays null, and "@"
// references are reported as problems until set_templates supplies one.
SceneLoader::SceneLoader(Scene& scene, const ComponentRegistry& registry)
    : scene_(scene), registry_(registry), templates_(Engine::Current() ? &Engine::Current()->templates() : nullptr) {}

void SceneLoader::Report(FileContext& file, std::string node_path, std::string message) {
  SceneProblem p{file.name, std::move(node_path), std::move(message)};
  // Text() has to run before the move on the next line, which empties the strings of p.
  log::Error(p.Text());
  problems_.push_back(std::move(p));
}

namespace {

struct Builder {
  SceneLoader::FileContext* file;
  const ComponentRegistry& registry;
  std::function<void(std::string, std::string)> report;

  // Sets a plain value at once, or queues a reference, list or event field for BuildFile, since
  // the nodes it names may come later in the file.
  void SetField(Component& component, const ComponentType& type, const ComponentField& field, const json& value,
                const std::string& path) {
    void* self = type.self(component);
    if (field.kind != FieldKind::Value) {
      file->pending.push_back({Ref<Component>(&component), &type, &field, value, path});
      return;
    }
    // A JSON null leaves the field with the value the new component gave it.
    if (value.is_null()) return;
    const reflect::Field& f = field.value;
    const reflect::TypeDescriptor& t = *f.type;
    // A custom value read in place keeps what the text leaves out (a Vec3
    // written as [x, y] keeps its z).
    if (!f.IsProperty() && t.kind == reflect::Kind::Custom) {
      std::string error;
      if (!t.codec->from_json(value, f.Address(self), error))
        report(path, fmt::format("{}.{}: {} (the value was {})", type.name, field.name, error, Describe(value)));
      return;
    }
    // Other values are converted into a temporary first, so a failed or partly failed conversion
    // leaves the component's field untouched.
    reflect::TempValue temp(t);
    reflect::BindStats stats;
    if (auto failure = reflect::ConvertValue(value, t, temp.get(), &stats)) {
      report(path, fmt::format("{}.{}: {}", type.name, field.name, failure->message));
      return;
    }
    // ConvertValue can succeed as a whole and still count members it could not read; such a
    // half-read value is dropped too.
    if (stats.failed_members > 0) {
      report(path, fmt::format("{}.{}: {} member(s) could not be read", type.name, field.name, stats.failed_members));
      return;
    }
    // A property has to go through its setter; a plain field is moved straight into its address.
    if (f.IsProperty())
      f.set(self, temp.get());
    else
      t.move_assign(f.Address(self), temp.get());
  }

  // Checks the type fully before touching the node, so a component that is refused leaves nothing
  // behind on it. Once it is attached, a bad field costs just that field.
  void AddComponent(Node& node, const json& data, const std::string& path) {
    if (!data.is_object()) {
      report(path, fmt::format("a component is an object with a \"type\", not {}", Describe(data)));
      return;
    }
    auto type_it = data.find("type");
    if (type_it == data.end() || !type_it->is_string()) {
      report(path, "a component without a \"type\" text is skipped");
      return;
    }
    const std::string& type_name = type_it->get_ref<const std::string&>();
    const ComponentType* type = registry.Find(type_name);
    if (type == nullptr) {
      report(path, fmt::format("unknown component type \"{}\" is skipped", type_name));
      return;
    }
    if (type->create == nullptr) {
      report(path, fmt::format("component type \"{}\" cannot be created on its own", type_name));
      return;
    }
    Component& component = node.AddComponentObject(type->create());
    // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order, not in
    // file order: "color" comes before "enabled", and "enabled" before "text". A setter must not
    // count on the order written in the file.
    for (const auto& [key, value] : data.items()) {
      if (key == "type" || IsCommentKey(key)) continue;
      if (key == "enabled") {
        if (value.is_boolean())
          component.set_enabled(value.get<bool>());
        else
          report(path, fmt::format("{}.enabled is true or false, not {}", type_name, Describe(value)));
        continue;
      }
      const ComponentField* field = type->FindField(key);
      if (field == nullptr) {
        report(path, fmt::format("{} has no field \"{}\"", type_name, key));
        continue;
      }
      SetField(component, *type, *field, value, path);
    }
  }

  // Returns whether the key is a transform key, not whether its value was good. A bad "position"
  // is reported here and still gives true, which keeps Build from also calling it an unknown key.
  bool ReadTransform(Node& node, const std::string& key, const json& value, const std::string& path) {
    std::string error;
    if (key == "position") {
      // Starts from the node's current value, so a part that ReadVec3 does not write keeps what
      // the node had.
      Vec3 p = node.local_position();
      if (ReadVec3(value, p, error)) node.set_local_position(p);
    } else if (key == "scale") {
      Vec3 s = node.local_scale();
      if (ReadVec3(value, s, error)) node.set_local_scale(s);
    } else if (key == "rotation") {
      // Rotation is a single angle about z. The number 90 and the array [0, 0, 90] set the same
      // angle; x and y of the array are read but not used.
      if (value.is_number()) {
        node.set_local_rotation(value.get<float>());
      } else {
        Vec3 r{0, 0, node.local_rotation()};
        if (ReadVec3(value, r, error)) node.set_local_rotation(r.z);
      }
    } else {
      return false;
    }
    if (!error.empty()) report(path, fmt::format("{}: {}", key, error));
    return true;
  }

  // Creates one node with its components, then recurses into its children. Null means no node was
  // made at this level; the loop over children ignores that result, so the siblings of a bad child
  // still load.
  Node* Build(const json& data, Node& parent, const std::string& parent_path, int depth = 0) {
    // Far deeper than any screen; a bound on the recursion for broken files.
    constexpr int kMaxDepth = 200;
    // The root has depth 0, so a node at depth 200 is still built and its children, at depth 201,
    // are refused.
    if (depth > kMaxDepth) {
      report(parent_path, fmt::format("nodes nest deeper than {} levels; the rest is skipped", kMaxDepth));
      return nullptr;
    }
    if (!data.is_object()) {
      report(parent_path, fmt::format("a node is a JSON object, not {}", Describe(data)));
      return nullptr;
    }
    std::string name = "Node";
    if (auto it = data.find("name"); it != data.end() && it->is_string()) {
      name = it->get<std::string>();
    } else {
      report(parent_path.empty() ? "(root)" : parent_path + "/?",
             "a node needs a \"name\" text; it is called \"Node\"");
    }
    // The path for problem reports begins with the root's own name, as in "Panel/Grid". Reference
    // paths in the file start below the root, so there the same node is "Grid".
    const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    Node& node = parent.scene().CreateNode(name, &parent);
    // Activity first, so components attach to a node that already has its flag.
    if (auto it = data.find("active"); it != data.end()) {
      if (it->is_boolean())
        node.SetActive(it->get<bool>());
      else
        report(path, fmt::format("active is true or false, not {}", Describe(*it)));
    }
    // Handles the simple keys in one pass; the ones skipped here are read by name before or after
    // the loop, because their order matters.
    for (const auto& [key, value] : data.items()) {
      if (key == "name" || key == "active" || key == "components" || key == "children" || IsCommentKey(key)) continue;
      if (ReadTransform(node, key, value, path)) continue;
      if (key == "layer") {
        if (value.is_number_integer())
          node.set_layer(value.get<int>());
        else
          report(path, fmt::format("layer is a whole number, not {}", Describe(value)));
        continue;
      }
      report(path, fmt::format("unknown node key \"{}\"", key));
    }
    // Components go on before the children are built, in array order. Fields that point at
    // children still work, as they are resolved after the whole tree exists.
    if (auto it = data.find("components"); it != data.end()) {
      if (it->is_array())
        for (const auto& c : *it) AddComponent(node, c, path);
      else
        report(path, "components is an array");
    }
    if (auto it = data.find("children"); it != data.end()) {
      if (it->is_array())
        for (const auto& c : *it) Build(c, node, path, depth + 1);
      else
        report(path, "children is an array");
    }
    return &node;
  }
};

}  // namespace

Node* SceneLoader::LoadText(std::string_view text, Node& parent, std::string_view file_name) {
  FileContext file;
  file.name = std::string(file_name);
  file.parent = &parent;
  // The one JSON reader, with its depth limit: a file nested thousands of
  // levels deep is refused here instead of overflowing the stack later.
  reflect::JsonTextNotes notes;
  auto parsed = reflect::ParseJson(text, &notes);
  if (!parsed) {
    Report(file, {}, fmt::format("not JSON: {}", notes.error));
    return nullptr;
  }
  // The text did parse, so these notes are reported as problems without stopping the load.
  for (const auto& line : notes.Lines()) Report(file, {}, line);
  const json& data = *parsed;
  if (!data.is_object()) {
    Report(file, {}, "a scene file holds one node object");
    return nullptr;
  }
  auto& in_progress = InProgress();
  // insert gives false when the name is already in the set. For example, "UIPanel/A" refers to
  // "@UIPanel/B", whose file refers back to "@UIPanel/A": if that lookup loads the file again, it
  // ends here with null instead of recursing without end. The match is on the name text given to
  // the loader.
  if (!in_progress.insert(file.name).second) {
    Report(file, {}, "the file names itself while it is being built");
    return nullptr;
  }
  // Takes the name out again on return or exception. It is declared after the check above, so a
  // refused nested load does not erase the entry of the outer load still running.
  struct Leave {
    std::set<std::string>& files;
    const std::string& name;
    ~Leave() { files.erase(name); }
  } leave{in_progress, file.name};

  // file.root is set when Build returns. An exception while resolving references therefore still
  // gives the caller the built tree, while one inside Build gives null.
  try {
    BuildFile(file, data);
  } catch (const std::exception& e) {
    Report(file, {}, fmt::format("loading stopped: {}", e.what()));
  }
  return file.root;
}

void SceneLoader::BuildFile(FileContext& file, const nlohmann::json& data) {
  // Has to be opened before the first node is created and live to the end of the function, because
  // references and bindings are filled in below, inside the same batch.
  Scene::Batch batch(scene_);
  Builder builder{&file, registry_, [&](std::string path, std::string message) {
                    Report(file, std::move(path), std::move(message));
                  }};
  file.root = builder.Build(data, *file.parent, {});
  if (file.root == nullptr) return;

  // References and bindings, now that every node of the file exists.
  auto resolve = [&](const std::string& path, const std::string& where, std::string_view what) -> Node* {
    Node* found = nullptr;
    if (path.empty() || path == ".") {
      found = file.root;
    } else if (path.front() == '/') {
      // "/A/B" looks for "A/B" from the scene's root. A lone "/" has nothing after it to look for
      // and ends as a path that was not found.
      found = path.size() > 1 ? scene_.root().Find(std::string_view(path).substr(1)) : nullptr;
    } else if (path.front() == '@') {
      if (templates_ == nullptr) {
        Report(file, where, fmt::format("{}: no templates to find \"{}\" in", what, path));
        return nullptr;
      }
      // This may run the loader set by InstallTemplateLoader, which builds another file before
      // returning here.
      found = templates_->Find(std::string_view(path).substr(1));
      if (found == nullptr) {
        Report(file, where, fmt::format("{}: there is no template \"{}\"", what, path.substr(1)));
        return nullptr;
      }
    } else {
      found = file.root->Find(path);
    }
    if (found == nullptr) Report(file, where, fmt::format("{}: no node at path \"{}\"", what, path));
    return found;
  };

  for (auto& p : file.pending) {
    Component* component = p.component.get();
    if (component == nullptr) continue;
    void* self = p.type->self(*component);
    const ComponentField& field = *p.field;
    const std::string what = fmt::format("{}.{}", p.type->name, field.name);

    // Resolves one path and stores the result in slot `index`. A null item or a failed lookup
    // leaves that slot as it is.
    auto pick = [&](const json& item, std::size_t index) {
      if (item.is_null()) return;
      if (!item.is_string()) {
        Report(file, p.node_path, fmt::format("{}: a reference is a path text, not {}", what, Describe(item)));
        return;
      }
      Node* node = resolve(item.get<std::string>(), p.node_path, what);
      if (node == nullptr) return;
      // The node is only where to look; pick gets the object of the field's target type from it,
      // and null means the node has none.
      Object* target = field.ref->pick(*node);
      if (target == nullptr) {
        Report(file, p.node_path,
               fmt::format("{}: node \"{}\" has no {}", what, item.get<std::string>(), field.ref->target_type));
        return;
      }
      field.ref->assign(field.address(self), index, target);
    };

    switch (field.kind) {
      case FieldKind::Value: break;
      case FieldKind::Reference: pick(p.value, 0); break;
      case FieldKind::ReferenceList:
        // Null leaves the list as it was, whereas an empty array resizes it to zero.
        if (p.value.is_null()) break;
        if (!p.value.is_array()) {
          Report(file, p.node_path, fmt::format("{}: a list of references is an array of paths", what));
          break;
        }
        // Sized before filling so positions match the file: with ["A", "Missing", "C"] the list
        // gets three slots, 0 and 2 are assigned, and slot 1 stays as resize left it.
        field.ref->resize(field.address(self), p.value.size());
        for (std::size_t i = 0; i < p.value.size(); ++i) pick(p.value[i], i);
        break;
      case FieldKind::Events: {
        auto* list = static_cast<CallbackList*>(field.address(self));
        // A single binding may be written without the brackets; it is wrapped here so one loop
        // serves both forms.
        const json bindings = p.value.is_array() ? p.value : json::array({p.value});
        for (const json& b : bindings) {
          if (!b.is_object()) {
            Report(file, p.node_path,
                   fmt::format("{}: a binding is an object with \"component\" and \"method\", not {}", what,
                               Describe(b)));
            continue;
          }
          std::string target_path, component_name, method_name, arg_path;
          bool has_arg = false, ok = true;
          for (const auto& [key, v] : b.items()) {
            if (!v.is_string()) {
              Report(file, p.node_path, fmt::format("{}: binding member \"{}\" is a text", what, key));
              // The loop goes on after a bad member so that further mistakes in the same binding
              // are reported in one run; the binding is dropped afterwards.
              ok = false;
              continue;
            }
            if (key == "target") target_path = v.get<std::string>();
            else if (key == "component") component_name = v.get<std::string>();
            else if (key == "method") method_name = v.get<std::string>();
            else if (key == "arg") { arg_path = v.get<std::string>(); has_arg = true; }
            else if (!IsCommentKey(key)) {
              Report(file, p.node_path, fmt::format("{}: unknown binding member \"{}\"", what, key));
              ok = false;
            }
          }
          if (!ok) continue;
          if (component_name.empty() || method_name.empty()) {
            Report(file, p.node_path, fmt::format("{}: a binding names a \"component\" and a \"method\"", what));
            continue;
          }
          // The type and method names are checked before any path is resolved, so a misspelt name
          // does not cause a template to be loaded.
          const ComponentType* type = registry_.Find(component_name);
          if (type == nullptr) {
            Report(file, p.node_path, fmt::format("{}: unknown component type \"{}\"", what, component_name));
            continue;
          }
          const MethodInfo* method = type->FindMethod(method_name);
          if (method == nullptr) {
            Report(file, p.node_path, fmt::format("{}: {} has no bindable method \"{}\"", what, component_name, method_name));
            continue;
          }
          Node* target_node = resolve(target_path, p.node_path, what);
          if (target_node == nullptr) continue;
          Component* target = nullptr;
          // Takes the first component with this type name; if a node carries two of the same type,
          // the binding goes to the earlier one.
          for (const auto& c : target_node->components())
            if (c->TypeName() == component_name) {
              target = c.get();
              break;
            }
          if (target == nullptr) {
            Report(file, p.node_path,
                   fmt::format("{}: node \"{}\" has no {}", what, target_path, component_name));
            continue;
          }
          // Stays null when the binding has no "arg", even if the method takes a node. An "arg"
          // for a method that takes none drops the binding, and so does one whose path is not
          // found.
          Node* arg = nullptr;
          if (has_arg) {
            if (!method->takes_node) {
              Report(file, p.node_path,
                     fmt::format("{}: {}.{} takes no argument", what, component_name, method_name));
              continue;
            }
            arg = resolve(arg_path, p.node_path, what);
            if (arg == nullptr) continue;
          }
          list->Add(Callback::Bound(*target, method, method->invoke, arg));
        }
        break;
      }
    }
  }
}

// The asset path also serves as the file name, so it appears in problem reports and is the key for
// spotting a file that is already being built.
Node* SceneLoader::LoadAsset(std::string_view asset_path, Node& parent) {
  auto text = assets::LoadTextAsset(asset_path);
  if (!text) {
    // LoadText is not reached in this case, so a bare context is made just to give Report a name.
    FileContext file;
    file.name = std::string(asset_path);
    Report(file, {}, fmt::format("there is no scene file \"{}.json\" among the assets", asset_path));
    return nullptr;
  }
  return LoadText(*text, parent, asset_path);
}

Node* SceneLoader::LoadFile(const std::filesystem::path& path, Node& parent) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    FileContext file;
    file.name = path.string();
    Report(file, {}, "cannot read the file");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), parent, path.string());
}

Node* LoadScene(Engine& engine, std::string_view asset_path, std::vector<SceneProblem>* problems) {
  SceneLoader loader(engine.scene());
  loader.set_templates(&engine.templates());
  Node* root = loader.LoadAsset(asset_path, engine.scene().root());
  // Appends to the caller's vector without clearing it, also when the root is null, so problems of
  // several loads can be gathered in one place.
  if (problems) problems->insert(problems->end(), loader.problems().begin(), loader.problems().end());
  return root;
}

void InstallTemplateLoader(Engine& engine) {
  // The closure outlives this call, so it keeps a copy of this pointer; the engine must stay alive
  // and in place for as long as templates can be loaded.
  Engine* e = &engine;
  engine.templates().SetLoader([e](Scene& scene, Node& holder, std::string_view path) -> Node* {
    // A new loader for each template load. Its problems are logged, but they go away with it and
    // do not reach problems() of the loader whose reference caused the load.
    SceneLoader loader(scene);
    loader.set_templates(&e->templates());
    return loader.LoadAsset(path, holder);
  });
}

}  // namespace engine::scenedata
