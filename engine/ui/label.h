#pragma once
// A text widget. `text()` answers exactly what was set, colour tags and all;
// what is drawn are the pieces the colour markup parser makes of it (see
// color_markup.h). The text box is width x height design pixels centred on
// the node (0 leaves that side unbounded: no wrapping, or no fixed height),
// and the text is aligned inside it.
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine::ui {

class Label final : public Widget {
  MARBLE_COMPONENT(Label)

 public:
  Label() {
    width = 0;
    height = 0;
  }

  float fontSize = 24;  // design pixels, before the node's scale
  render::HAlign alignment = render::HAlign::Center;
  render::VAlign verticalAlignment = render::VAlign::Middle;
  bool outline = false;
  // Shrinks the font, when it must, so the text fits the box: a word never
  // breaks between characters and the lines stay inside its height. For
  // counters and captions whose text grows (large numbers, long translations).
  bool shrinkToFit = false;
  // Extra room after every character, in ems (a countdown whose dashes and
  // colon would otherwise run together).
  float letterSpacing = 0;
  // False draws the text as it is, tags included.
  bool supportEncoding = true;

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  // `text` with the tags taken out.
  std::string PlainText() const;
  // The coloured pieces drawn for the current text and colour.
  const std::vector<render::TextPiece>& pieces() const;

  void CollectDraw(render::DrawList& list) const override;

 private:
  std::string text_;
  mutable std::vector<render::TextPiece> pieces_;
  mutable Color pieces_color_{};
  mutable bool pieces_encoded_ = true;
  mutable bool pieces_valid_ = false;
};

constexpr auto MarbleSceneComponent(const Label*) {
  using namespace engine::scenedata;
  return DescribeBased<Label>(
      BaseTable<Widget, Label>(),
      Fields(PropertyOf<Label, &Label::text, &Label::set_text>("text"), FieldOf<Label, &Label::fontSize>("fontSize"),
             FieldOf<Label, &Label::alignment>("alignment"),
             FieldOf<Label, &Label::verticalAlignment>("verticalAlignment"),
             FieldOf<Label, &Label::outline>("outline"), FieldOf<Label, &Label::shrinkToFit>("shrinkToFit"),
             FieldOf<Label, &Label::letterSpacing>("letterSpacing"),
             FieldOf<Label, &Label::supportEncoding>("supportEncoding")),
      Methods());
}

}  // namespace engine::ui
