#include "engine/reflect/json_stream_binder.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/reflect/json_binder_internal.h"
#include "engine/reflect/json_tree_builder.h"

namespace engine::reflect {
namespace {

using nlohmann::json;

bool HasProperties(const TypeDescriptor& record) {
  for (const Field& field : record.fields)
    if (field.IsProperty()) return true;
  return false;
}

// Records with more members than this are gathered as a tree instead (none
// of the game's come near it).
constexpr std::size_t kMaxStreamedFields = 128;

bool Streams(const TypeDescriptor& record) {
  return record.kind == Kind::Record && record.fields.size() <= kMaxStreamedFields && !HasProperties(record);
}

class StreamBinder {
 public:
  StreamBinder(std::string_view text, const TypeDescriptor& record, void* one, const TypeDescriptor* list_type,
               void* list, JsonBindReport& report)
      : text_(text), record_(record), one_(one), list_type_(list_type), list_(list), report_(report) {}

  // --- the parser's events ---------------------------------------------
  bool null() {
    if (auto* b = Capturing()) return Fed(b->null());
    return Scalar(json(nullptr));
  }
  bool boolean(bool value) {
    if (auto* b = Capturing()) return Fed(b->boolean(value));
    return Scalar(json(value));
  }
  bool number_integer(std::int64_t value) {
    if (auto* b = Capturing()) return Fed(b->number_integer(value));
    return Scalar(json(value));
  }
  bool number_unsigned(std::uint64_t value) {
    if (auto* b = Capturing()) return Fed(b->number_unsigned(value));
    if (value <= static_cast<std::uint64_t>(INT64_MAX)) return Scalar(json(static_cast<std::int64_t>(value)));
    NoteNumber(std::to_string(value));
    return Scalar(json(std::int64_t{0}));
  }
  bool number_float(double value, const std::string& token) {
    if (auto* b = Capturing()) return Fed(b->number_float(value, token));
    if (HasDecimalPoint(token)) return Scalar(json(value));
    std::int64_t whole = 0;
    if (!ReadWholeToken(token, whole)) NoteNumber(token);
    return Scalar(json(whole));
  }
  bool string(std::string& value) {
    if (auto* b = Capturing()) return Fed(b->string(value));
    if (!frames_.empty() && frames_.back().kind == FrameKind::Record) {
      Frame& frame = frames_.back();
      // The common case, a text member for a text field, without a tree value.
      if (frame.pending != nullptr && frame.pending->type->kind == Kind::Text) {
        *static_cast<std::string*>(frame.pending->Address(frame.target)) = std::move(value);
        frame.pending = nullptr;
        return true;
      }
    }
    return Scalar(json(std::move(value)));
  }
  bool binary(json::binary_t& /*unused*/) { return Fail("binary values are not JSON text"); }

  bool start_object(std::size_t /*unused*/) {
    if (!Enter()) return false;
    if (auto* b = Capturing()) return Fed(b->start_object(0));
    if (frames_.empty()) {
      report_.shape = JsonShape::Object;
      if (one_ == nullptr) return Push(Frame::Skip());
      return OpenRecord(record_, one_, BindLevel::TopLevel, nullptr);
    }
    Frame& top = frames_.back();
    switch (top.kind) {
      case FrameKind::Skip: ++top.skip_depth; return true;
      case FrameKind::TopArray: {
        ++top.index;
        if (list_ == nullptr) return Push(Frame::Skip());
        const std::size_t at = list_type_->array_size(list_value_->get());
        list_type_->array_resize(list_value_->get(), at + 1);
        return OpenRecord(record_, list_type_->array_at(list_value_->get(), at), BindLevel::TopLevel, nullptr);
      }
      case FrameKind::Record: {
        const Field* field = top.pending;
        if (field == nullptr) return Push(Frame::Skip());
        if (Streams(*field->type)) {
          // A nested record: a new one, so that members the object lacks take
          // the record's defaults, moved into the field when it is complete.
          auto fresh = std::make_unique<TempValue>(*field->type);
          void* target = fresh->get();
          if (!OpenRecord(*field->type, target, BindLevel::Nested, field)) return false;
          frames_.back().fresh = std::move(fresh);
          return true;
        }
        return StartCapture(true);
      }
      case FrameKind::Capture: break;
    }
    return true;
  }

  bool key(std::string& name) {
    if (auto* b = Capturing()) return b->key(name);
    Frame& top = frames_.back();
    if (top.kind != FrameKind::Record) return true;
    const Field* field = FindMember(top, name);
    top.pending = field;
    if (field == nullptr) return true;
    const auto index = static_cast<std::size_t>(field - top.type->fields.data());
    if (top.seen.test(index)) {
      // As the tree does: the last member of a name counts. The field goes
      // back to the value it had before this object, then takes the new one.
      ++report_.duplicate_members;
      detail::Emit(log::Severity::Warning,
                   fmt::format("{}: the member \"{}\" appears twice; the last one counts", Path(), field->name));
      TempValue defaults(*top.type);
      field->type->move_assign(field->Address(top.target), field->Address(defaults.get()));
    }
    top.seen.set(index);
    return true;
  }

  bool end_object() {
    if (auto* b = Capturing()) {
      --open_;
      return Fed(b->end_object());
    }
    --open_;
    Frame& top = frames_.back();
    if (top.kind == FrameKind::Skip) {
      if (--top.skip_depth == 0) frames_.pop_back();
      return true;
    }
    // A record is complete.
    Frame done = std::move(top);
    frames_.pop_back();
    if (done.parent_field != nullptr) {
      Frame& parent = frames_.back();
      done.type->move_assign(done.parent_field->Address(parent.target), done.target);
      parent.pending = nullptr;
    } else {
      ++report_.records;
    }
    return true;
  }

  bool start_array(std::size_t /*unused*/) {
    if (!Enter()) return false;
    if (auto* b = Capturing()) return Fed(b->start_array(0));
    if (frames_.empty()) {
      report_.shape = JsonShape::Array;
      if (list_ != nullptr) list_value_ = std::make_unique<TempValue>(*list_type_);
      return Push(Frame::TopArray());
    }
    Frame& top = frames_.back();
    switch (top.kind) {
      case FrameKind::Skip: ++top.skip_depth; return true;
      case FrameKind::TopArray:
        ++top.index;
        ++report_.skipped_elements;
        return Push(Frame::Skip());
      case FrameKind::Record:
        if (top.pending == nullptr) return Push(Frame::Skip());
        return StartCapture(false);
      case FrameKind::Capture: break;
    }
    return true;
  }

  bool end_array() {
    if (auto* b = Capturing()) {
      --open_;
      return Fed(b->end_array());
    }
    --open_;
    Frame& top = frames_.back();
    if (top.kind == FrameKind::Skip) {
      if (--top.skip_depth == 0) frames_.pop_back();
      return true;
    }
    frames_.pop_back();  // the top-level array
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*token*/, const json::exception& ex) {
    if (root_done_ || (report_.shape != JsonShape::None && frames_.empty())) {
      report_.notes.trailing_at = std::min(position > 0 ? position - 1 : 0, text_.size());
      return false;
    }
    return Fail(ex.what());
  }

  // --- after the parse --------------------------------------------------
  void Commit() {
    if (list_value_ && list_ != nullptr) list_type_->move_assign(list_, list_value_->get());
  }

  BindStats stats;
  std::string error;

 private:
  enum class FrameKind : std::uint8_t { TopArray, Record, Skip, Capture };

  struct Frame {
    FrameKind kind = FrameKind::Skip;
    // Record
    const TypeDescriptor* type = nullptr;
    void* target = nullptr;
    BindLevel level = BindLevel::TopLevel;
    const Field* pending = nullptr;       // the member whose value comes next; null: skip it
    const Field* parent_field = nullptr;  // a nested record: the field of the record around it
    std::size_t next_field = 0;           // members usually come in declared order
    std::bitset<kMaxStreamedFields> seen;
    std::unique_ptr<TempValue> fresh;
    // Skip
    int skip_depth = 0;
    // TopArray
    std::size_t index = 0;
    // Capture
    std::unique_ptr<detail::TreeBuilder> builder;
    bool whole_record = false;  // a record with properties, bound by the tree binder

    static Frame Skip() {
      Frame f;
      f.kind = FrameKind::Skip;
      f.skip_depth = 1;
      return f;
    }
    static Frame TopArray() {
      Frame f;
      f.kind = FrameKind::TopArray;
      return f;
    }
  };

  bool Push(Frame frame) {
    frames_.push_back(std::move(frame));
    return true;
  }

  bool Enter() {
    if (++open_ > kMaxJsonDepth) return Fail("nesting is deeper than " + std::to_string(kMaxJsonDepth));
    return true;
  }

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  detail::TreeBuilder* Capturing() {
    if (frames_.empty() || frames_.back().kind != FrameKind::Capture) return nullptr;
    return frames_.back().builder.get();
  }

  bool OpenRecord(const TypeDescriptor& type, void* target, BindLevel level, const Field* parent_field) {
    if (!Streams(type)) {
      Frame f;
      f.kind = FrameKind::Capture;
      f.whole_record = true;
      f.type = &type;
      f.target = target;
      f.level = level;
      f.builder = std::make_unique<detail::TreeBuilder>(Path(), &report_.notes.numbers, open_ - 1);
      f.builder->start_object(0);
      return Push(std::move(f));
    }
    Frame f;
    f.kind = FrameKind::Record;
    f.type = &type;
    f.target = target;
    f.level = level;
    f.parent_field = parent_field;
    return Push(std::move(f));
  }

  // A value the tree binder converts: gathered as a tree from here on.
  bool StartCapture(bool object) {
    Frame f;
    f.kind = FrameKind::Capture;
    f.builder = std::make_unique<detail::TreeBuilder>(Path(), &report_.notes.numbers, open_ - 1);
    if (object)
      f.builder->start_object(0);
    else
      f.builder->start_array(0);
    return Push(std::move(f));
  }

  bool Fed(bool ok) {
    Frame& top = frames_.back();
    if (!ok) return Fail(top.builder->error);
    if (!top.builder->done()) return true;
    Frame done = std::move(top);
    frames_.pop_back();
    const json& value = done.builder->root;
    if (done.whole_record) {
      BindRecord(value, *done.type, done.target, done.level, &stats);
      if (done.level == BindLevel::TopLevel) ++report_.records;
      return true;
    }
    Convert(frames_.back(), value);
    return true;
  }

  // A complete value for the record on top of the stack.
  bool Scalar(json&& value) {
    if (frames_.empty()) {
      report_.shape = JsonShape::Other;
      root_done_ = true;
      return true;
    }
    Frame& top = frames_.back();
    switch (top.kind) {
      case FrameKind::TopArray:
        ++top.index;
        ++report_.skipped_elements;
        return true;
      case FrameKind::Record: Convert(top, value); return true;
      default: return true;
    }
  }

  void Convert(Frame& frame, const json& value) {
    const Field* field = frame.pending;
    frame.pending = nullptr;
    if (field == nullptr) return;
    if (value.is_null()) {
      if (frame.level == BindLevel::Nested) detail::Emit(log::Severity::Info, "Null");
      return;
    }
    if (auto failure = ConvertValue(value, *field->type, field->Address(frame.target), &stats)) {
      ++stats.failed_members;
      failure->trace += fmt::format("\nat toObject<{}>({})", frame.type->name, field->name);
      detail::LogFieldFailure(*frame.type, *field, value, *failure, frame.level);
    }
  }

  const Field* FindMember(Frame& frame, std::string_view name) {
    const auto fields = frame.type->fields;
    for (std::size_t n = 0; n < fields.size(); ++n) {
      const std::size_t i = (frame.next_field + n) % fields.size();
      if (fields[i].name == name) {
        frame.next_field = i + 1;
        return &fields[i];
      }
    }
    return nullptr;
  }

  // "DollData[3].Price", "PlayerSaveData.dollSave": where the parser is.
  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (frame.kind == FrameKind::TopArray) {
        path = fmt::format("{}[{}]", record_.name, frame.index > 0 ? frame.index - 1 : 0);
      } else if (frame.kind == FrameKind::Record) {
        if (path.empty()) path = std::string(frame.type->name);
        if (frame.pending != nullptr) {
          path += '.';
          path += frame.pending->name;
        }
      }
    }
    return path;
  }

  void NoteNumber(std::string token) {
    if (frames_.empty() || frames_.back().kind != FrameKind::Record || frames_.back().pending == nullptr) {
      if (frames_.empty()) report_.notes.numbers.push_back({{}, std::move(token)});
      return;
    }
    report_.notes.numbers.push_back({Path(), std::move(token)});
  }

  std::string_view text_;
  const TypeDescriptor& record_;
  void* one_;
  const TypeDescriptor* list_type_;
  void* list_;
  JsonBindReport& report_;
  std::unique_ptr<TempValue> list_value_;
  std::vector<Frame> frames_;
  int open_ = 0;
  bool root_done_ = false;
};

}  // namespace

JsonBindReport BindJsonText(std::string_view text, const TypeDescriptor& record, void* one,
                            const TypeDescriptor* list_type, void* list) {
  JsonBindReport report;
  if (list_type == nullptr) list = nullptr;
  if (text.empty()) {
    report.notes.error = "the text is empty";
    return report;
  }
  detail::DeferLogs held;
  StreamBinder binder(text, record, one, list_type, list, report);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &binder, json::input_format_t::json, /*strict=*/true);
  } catch (const json::exception& ex) {
    binder.error = ex.what();
  }
  if (!ok && !report.notes.trailing_at) {
    // Not JSON: as if nothing had been read.
    const std::string error = binder.error.empty() ? "the text is not JSON" : binder.error;
    report = JsonBindReport{};
    report.notes.error = error;
    return report;
  }
  report.valid_json = true;
  report.failed_members = binder.stats.failed_members;
  for (const auto& number : report.notes.numbers)
    detail::Emit(log::Severity::Warning, UnreadNumberLine(number.path, number.token));
  if (report.notes.trailing_at) {
    detail::Emit(log::Severity::Warning,
                 fmt::format("{} text: the text goes on after its JSON value (near offset {}); the rest is ignored",
                             record.name, *report.notes.trailing_at));
  }
  held.Release();
  binder.Commit();
  return report;
}

}  // namespace engine::reflect
