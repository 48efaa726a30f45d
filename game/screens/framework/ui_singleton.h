#pragma once
// The base of the menu panels (collection, stage select, records, settings).
// None of them is in the scene at start: the first UISingleton<T>::Inst()
// asks the controller for the panel "UIPanel/<T>", made from its template
// under the UI root, and keeps the T on it. The panel then lives for the rest
// of the run and every later Show uses the same node.
//
// Who sets and clears the instance: only Inst() sets it. It is a checked
// handle, so a panel whose node has been destroyed (a test tearing down its
// scene, a template that failed half way) reads as none and the next Inst()
// makes a fresh one.
#include <string>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "game/core/game_main.h"

namespace game {

class Singleton {
 public:
  Singleton() = delete;

  // The T on the panel node named after T (T::kTypeName), made on first use;
  // null, with an error in the log, when there is no controller, no such
  // template, or the template's root carries no T.
  template <class T>
  static T* LoadUIInstance();
};

template <class T>
class UISingleton : public engine::Component {
 public:
  // The panel, made on first use; null only when it cannot be made.
  static T* Inst() {
    if (T* held = _instance.get()) return held;
    T* made = Singleton::LoadUIInstance<T>();
    _instance = made;
    return made;
  }
  virtual void Show() { node().SetActive(true); }
  virtual void Close() { node().SetActive(false); }

 private:
  static inline engine::Ref<T> _instance;
};

template <class T>
T* Singleton::LoadUIInstance() {
  if (!GameMain::Inst) {
    engine::log::Error(std::string("LoadUIInstance<") + std::string(T::kTypeName) +
                       ">: there is no game controller to load the panel");
    return nullptr;
  }
  engine::Node* panel = GameMain::Inst->LoadUIPanel(std::string(T::kTypeName));
  if (!panel) return nullptr;  // LoadUIPanel has said why
  T* component = panel->GetComponent<T>();
  if (!component)
    engine::log::Error(std::string("LoadUIInstance<") + std::string(T::kTypeName) + ">: the panel \"" +
                       panel->name() + "\" has no " + std::string(T::kTypeName) + " on its root");
  return component;
}

}  // namespace game
