#pragma once
// Every text the screen shows right now, with the node that shows it: for
// tests and for anyone checking a translation. A label counts when its node
// is active in the hierarchy, its text is not empty, it is not faded out,
// and its centre lies inside every clip area above it (a scrolled list's
// frame). Texts come without their colour tags.
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine::ui {

struct VisibleText {
  std::string path;  // the label's node, from the scene's root
  std::string text;
};

std::vector<VisibleText> CollectVisibleTexts(const Scene& scene);

// One line per text: the path, a tab, the text with its line breaks written "\n".
std::string FormatVisibleTexts(const std::vector<VisibleText>& texts);

}  // namespace engine::ui
