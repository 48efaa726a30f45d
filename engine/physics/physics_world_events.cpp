// Contacts recorded inside Box2D's steps, handed to the listening
// components after them in a fixed order.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/scene/component_cast.h"

namespace engine::physics {
using namespace internal;

void PhysicsWorld::OnContact(b2Contact& contact, bool begin) {
  const b2Fixture* fa = contact.GetFixtureA();
  const b2Fixture* fb = contact.GetFixtureB();
  Collider* ca = ColliderOf(fa);
  Collider* cb = ColliderOf(fb);
  if (!ca || !cb || ca == cb) return;
  const bool swapped = ca->serial() > cb->serial();
  if (swapped) std::swap(ca, cb);
  const PairKey key{ca->serial(), cb->serial()};
  // A pair of colliders may touch through several fixtures (chain segments):
  // only the first beginning and the last end count.
  if (begin) {
    if (touching_[key]++ > 0) return;
  } else {
    auto it = touching_.find(key);
    if (it == touching_.end()) return;
    if (--it->second > 0) return;
    touching_.erase(it);
  }
  Event e;
  // Events inside step k sort after those recorded before it (removals
  // between steps) and before those recorded after it.
  e.step = 2 * steps_run_ + (in_step_ ? 1 : 0);
  e.key = key;
  e.begin = begin;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  e.a = Ref<Collider>(ca);
  e.b = Ref<Collider>(cb);
  const b2Body* ba = swapped ? fb->GetBody() : fa->GetBody();
  const b2Body* bb = swapped ? fa->GetBody() : fb->GetBody();
  e.velocity_a = FromB2(ba->GetLinearVelocity());
  e.velocity_b = FromB2(bb->GetLinearVelocity());
  if (begin && !e.trigger) {
    const int count = contact.GetManifold()->pointCount;
    if (count > 0) {
      b2WorldManifold manifold;
      contact.GetWorldManifold(&manifold);
      b2Vec2 point = manifold.points[0];
      if (count > 1) point = 0.5F * (manifold.points[0] + manifold.points[1]);
      e.point = FromB2(point);
      e.normal = swapped ? Vec2{-manifold.normal.x, -manifold.normal.y} : Vec2{manifold.normal.x, manifold.normal.y};
    }
  }
  events_.push_back(e);
}

namespace {

ContactListener* AsListener(Component& component) { return ComponentAs<ContactListener>(&component); }

}  // namespace

// The listeners of one side of a contact: the collider's node, then its
// Rigidbody's node when that is another one. Listed again only once a
// component has come or gone somewhere, or the collider has changed bodies:
// a pin touched a thousand times has the same listeners every time.
void PhysicsWorld::ListenersOf(Collider& collider, std::vector<Ref<Component>>& out) {
  auto& link = collider.link_;
  const Rigidbody* owner = collider.attached_rigidbody();
  if (link.listeners_epoch == 0 || link.listeners_epoch != Node::ComponentsEpoch() || link.listeners_owner != owner) {
    link.listeners.clear();
    auto from = [&link](const Node& node) {
      for (const auto& component : node.components())
        if (AsListener(*component)) link.listeners.emplace_back(component.get());
    };
    from(collider.node());
    if (owner && &owner->node() != &collider.node()) from(owner->node());
    link.listeners_epoch = Node::ComponentsEpoch();
    link.listeners_owner = owner;
  }
  // A copy: a listener may add or take away components, and the list with them.
  out.assign(link.listeners.begin(), link.listeners.end());
}

void PhysicsWorld::DispatchEvents() {
  if (events_.empty()) return;
  std::vector<Event>& events = dispatching_;
  events.clear();
  events.swap(events_);  // listeners may cause new events (a disabled node's exits): those wait for the next tick
  const auto earlier = [](const Event& x, const Event& y) {
    if (x.step != y.step) return x.step < y.step;
    if (x.key.a != y.key.a) return x.key.a < y.key.a;
    return x.key.b < y.key.b;
  };
  // Most ticks bring one contact or a few in order; a stable sort takes a
  // buffer from the heap even for those.
  if (!std::is_sorted(events.begin(), events.end(), earlier)) std::stable_sort(events.begin(), events.end(), earlier);
  std::vector<Ref<Component>>& listeners = dispatch_listeners_;
  for (const Event& e : events) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? e.a.get() : e.b.get();
      Collider* other = side == 0 ? e.b.get() : e.a.get();
      if (!self || !other) break;  // a destroyed collider has no one to tell
      ListenersOf(*self, listeners);
      for (auto& ref : listeners) {
        Component* component = ref.get();
        self = side == 0 ? e.a.get() : e.b.get();
        other = side == 0 ? e.b.get() : e.a.get();
        if (!component || !component->IsActiveAndEnabled() || !self || !other) continue;
        auto* listener = AsListener(*component);
        if (e.trigger) {
          if (e.begin)
            listener->OnTriggerEnter(*other);
          else
            listener->OnTriggerExit(*other);
          continue;
        }
        Collision collision;
        collision.collider = self;
        collision.other = other;
        collision.other_rigidbody = other->attached_rigidbody();
        collision.point = e.point;
        collision.normal = side == 0 ? Vec2{-e.normal.x, -e.normal.y} : e.normal;
        collision.relative_velocity = side == 0 ? e.velocity_a - e.velocity_b : e.velocity_b - e.velocity_a;
        if (e.begin)
          listener->OnCollisionEnter(collision);
        else
          listener->OnCollisionExit(collision);
      }
    }
  }
}

}  // namespace engine::physics
