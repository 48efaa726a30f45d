#include "engine/reflect/json_stream_binder.h"

#include <bitset>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/reflect/json_binder_internal.h"
#include "engine/reflect/text_values.h"

namespace engine::reflect {
namespace {

using nlohmann::json;

bool HasProperties(const TypeDescriptor& record) {
  for (const Field& field : record.fields)
    if (field.IsProperty()) return true;
  return false;
}

// Records with more members than this are bound through a tree instead
// (none of the game's come near it).
constexpr std::size_t kMaxStreamedFields = 128;

bool Streams(const TypeDescriptor& record) {
  return record.kind == Kind::Record && record.fields.size() <= kMaxStreamedFields && !HasProperties(record);
}

// Arrays whose elements convert one by one as they arrive.
bool StreamsElements(const TypeDescriptor& type) {
  if (type.kind != Kind::Array) return false;
  switch (type.element->kind) {
    case Kind::Bool:
    case Kind::SignedInt:
    case Kind::UnsignedInt:
    case Kind::Float:
    case Kind::Text:
    case Kind::Enum: return true;
    default: return false;
  }
}

// The parser reads the text through this iterator, which keeps `*cursor` at
// the next character to read: at each event the binder knows where in the
// text the parser is, so that a value it does not bind in place can be read
// again from its own span.
struct TrackedChar {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at = nullptr;
  const char** cursor = nullptr;

  reference operator*() const { return *at; }
  TrackedChar& operator++() {
    *cursor = ++at;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return at == other.at; }
  bool operator!=(const TrackedChar& other) const { return at != other.at; }
};

class StreamBinder {
 public:
  StreamBinder(std::string_view text, const TypeDescriptor& record, void* one, const TypeDescriptor* list_type,
               void* list, JsonBindReport& report)
      : text_(text), record_(record), one_(one), list_type_(list_type), list_(list), report_(report),
        cursor_(text.data()) {}

  const char** cursor() { return &cursor_; }

  // --- the parser's events ---------------------------------------------
  bool null() { return Scalar(json(nullptr)); }
  bool boolean(bool value) { return Scalar(json(value)); }
  bool number_integer(std::int64_t value) { return StoredInPlace(value) || Scalar(json(value)); }
  bool number_unsigned(std::uint64_t value) {
    if (Skipping()) return true;
    if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
      const auto whole = static_cast<std::int64_t>(value);
      return StoredInPlace(whole) || Scalar(json(whole));
    }
    NoteNumber(std::to_string(value));
    return Scalar(json(std::int64_t{0}));
  }
  bool number_float(double value, const std::string& token) {
    if (Skipping()) return true;
    if (HasDecimalPoint(token)) return Scalar(json(value));
    std::int64_t whole = 0;
    if (!ReadWholeToken(token, whole)) NoteNumber(token);
    return Scalar(json(whole));
  }
  bool string(std::string& value) {
    if (Skipping()) return true;
    if (!frames_.empty()) {
      Frame& frame = frames_.back();
      // The common cases, a text for a text field or element, without a tree
      // value. Copied, not moved: the parser's buffer keeps its room for the
      // next text, and the copy takes one allocation of the right size,
      // where a moved-out buffer would grow again character by character.
      if (frame.kind == FrameKind::Record && frame.pending != nullptr && frame.pending->type->kind == Kind::Text) {
        *static_cast<std::string*>(frame.pending->Address(frame.target)) = value;
        frame.pending = nullptr;
        return true;
      }
      if (frame.kind == FrameKind::Elements && !frame.failed && frame.type->element->kind == Kind::Text) {
        *static_cast<std::string*>(NextElement(frame)) = value;
        return true;
      }
    }
    return Scalar(json(std::move(value)));
  }
  bool binary(json::binary_t& /*unused*/) { return Fail("binary values are not JSON text"); }

  bool start_object(std::size_t /*unused*/) { return Open(/*object=*/true); }
  bool start_array(std::size_t /*unused*/) { return Open(/*object=*/false); }

  bool key(std::string& name) {
    Frame& top = frames_.back();
    if (top.kind != FrameKind::Record) return true;
    const Field* field = FindMember(top, name);
    top.pending = field;
    if (field == nullptr) return true;
    const auto index = static_cast<std::size_t>(field - top.type->fields.data());
    if (top.seen.test(index)) {
      // As the tree does: the last member of a name counts. The field goes
      // back to the record's default, then takes the new value.
      ++report_.duplicate_members;
      detail::Emit(log::Severity::Warning,
                   fmt::format("{}: the member \"{}\" appears twice; the last one counts", Path(), field->name));
      TempValue defaults(*top.type);
      field->type->move_assign(field->Address(top.target), field->Address(defaults.get()));
    }
    top.seen.set(index);
    return true;
  }

  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const json::exception& ex) {
    if (root_done_) {
      // The parser stopped on the first character after the value that is
      // not a blank (a few further for a word such as "true").
      const std::size_t read = static_cast<std::size_t>(cursor_ - text_.data());
      report_.notes.trailing_at = read > 0 ? read - 1 : 0;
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
  enum class FrameKind : std::uint8_t { TopArray, Record, Elements, Skip };

  struct Frame {
    FrameKind kind = FrameKind::Skip;
    const TypeDescriptor* type = nullptr;  // Record: the record; Elements: the array
    void* target = nullptr;                // Record: the record filled; Elements: the array filled
    BindLevel level = BindLevel::TopLevel;
    // Record
    const Field* pending = nullptr;       // the member whose value comes next; null: skip it
    const Field* parent_field = nullptr;  // a nested record: the field of the record around it
    std::size_t next_field = 0;           // members usually come in declared order
    std::bitset<kMaxStreamedFields> seen;
    std::unique_ptr<TempValue> fresh;
    // Elements
    std::size_t count = 0;
    bool failed = false;  // an element failed: the array is read again as a tree at its end
    // Skip
    int depth = 0;
    bool reread = false;     // the skipped value is read as a tree at its end and converted
    const Field* field = nullptr;  // the field it is for (null: a whole record with properties)
    // TopArray: elements met so far
    std::size_t index = 0;
    // Elements, Skip: where the value began in the text
    std::size_t begin = 0;
  };

  // The common case of the tables, an integer for an integer field that it
  // fits, stored without a tree value. Anything else (another field type, a
  // value out of range, whose message the tree binder writes) takes the
  // general path.
  bool StoredInPlace(std::int64_t value) {
    if (frames_.empty()) return false;
    Frame& top = frames_.back();
    if (top.kind != FrameKind::Record || top.pending == nullptr) return false;
    const TypeDescriptor& type = *top.pending->type;
    if (type.kind != Kind::SignedInt && type.kind != Kind::UnsignedInt) return false;
    const WholeNumber number = WholeNumber::FromSigned(value);
    if (!FitsInteger(number, type.is_signed, type.bits)) return false;
    void* out = top.pending->Address(top.target);
    if (type.is_signed)
      type.store_signed(out, value);
    else
      type.store_unsigned(out, number.magnitude);
    top.pending = nullptr;
    return true;
  }

  bool Skipping() const { return !frames_.empty() && frames_.back().kind == FrameKind::Skip; }

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // Where the container whose first character was just read begins.
  std::size_t OpenedAt() const {
    const std::size_t read = static_cast<std::size_t>(cursor_ - text_.data());
    return read > 0 ? read - 1 : 0;
  }

  bool Push(Frame frame) {
    frames_.push_back(std::move(frame));
    return true;
  }

  bool PushSkip(bool reread, const Field* field, const TypeDescriptor* type = nullptr, void* target = nullptr,
                BindLevel level = BindLevel::TopLevel) {
    Frame f;
    f.kind = FrameKind::Skip;
    f.depth = 1;
    f.reread = reread;
    f.field = field;
    f.type = type;
    f.target = target;
    f.level = level;
    f.begin = OpenedAt();
    return Push(std::move(f));
  }

  bool Open(bool object) {
    if (++open_ > kMaxJsonDepth) return Fail("nesting is deeper than " + std::to_string(kMaxJsonDepth));
    if (frames_.empty()) {
      if (!object) {
        report_.shape = JsonShape::Array;
        if (list_ != nullptr) list_value_ = std::make_unique<TempValue>(*list_type_);
        Frame f;
        f.kind = FrameKind::TopArray;
        return Push(std::move(f));
      }
      report_.shape = JsonShape::Object;
      if (one_ == nullptr) return PushSkip(false, nullptr);
      return OpenRecord(record_, one_, BindLevel::TopLevel, nullptr);
    }
    Frame& top = frames_.back();
    switch (top.kind) {
      case FrameKind::Skip: ++top.depth; return true;
      case FrameKind::TopArray: {
        ++top.index;
        if (!object) {
          ++report_.skipped_elements;
          return PushSkip(false, nullptr);
        }
        if (list_ == nullptr) return PushSkip(false, nullptr);
        const std::size_t at = list_type_->array_size(list_value_->get());
        list_type_->array_resize(list_value_->get(), at + 1);
        return OpenRecord(record_, list_type_->array_at(list_value_->get(), at), BindLevel::TopLevel, nullptr);
      }
      case FrameKind::Elements:
        // A container where a plain element belongs: the array fails; it is
        // read again as a tree at its end, for the same messages.
        top.failed = true;
        return PushSkip(false, nullptr);
      case FrameKind::Record: {
        const Field* field = top.pending;
        if (field == nullptr) return PushSkip(false, nullptr);
        if (object && Streams(*field->type)) {
          // A nested record: a new one, so that members the object lacks take
          // the record's defaults, moved into the field when it is complete.
          auto fresh = std::make_unique<TempValue>(*field->type);
          void* target = fresh->get();
          if (!OpenRecord(*field->type, target, BindLevel::Nested, field)) return false;
          frames_.back().fresh = std::move(fresh);
          return true;
        }
        if (!object && StreamsElements(*field->type)) {
          void* scratch = Scratch(*field->type);
          const std::size_t begin = OpenedAt();
          Frame& f = frames_.emplace_back();
          f.kind = FrameKind::Elements;
          f.type = field->type;
          f.field = field;
          f.target = scratch;
          f.begin = begin;
          return true;
        }
        return PushSkip(true, field);
      }
    }
    return true;
  }

  bool Close() {
    --open_;
    Frame& top = frames_.back();
    switch (top.kind) {
      case FrameKind::Skip: {
        if (--top.depth > 0) return true;
        Frame done = std::move(top);
        frames_.pop_back();
        if (frames_.empty()) root_done_ = true;
        if (done.reread) Reread(done);
        return true;
      }
      case FrameKind::Elements: {
        if (!top.failed) {
          const TypeDescriptor& type = *top.type;
          const Field& field = *top.field;
          void* scratch = top.target;
          frames_.pop_back();
          Frame& owner = frames_.back();
          // The field's old value goes to the scratch array, whose storage
          // the next array of this type fills again.
          type.swap(field.Address(owner.target), scratch);
          owner.pending = nullptr;
          return true;
        }
        Frame done = std::move(top);
        frames_.pop_back();
        // Read again as a tree: the tree binder fails it with its own lines.
        done.type->array_resize(done.target, 0);
        Reread(done);
        return true;
      }
      case FrameKind::Record: {
        if (top.parent_field == nullptr) {
          frames_.pop_back();
          if (frames_.empty()) root_done_ = true;
          ++report_.records;
          return true;
        }
        // A nested record: its fresh value moves into the field of the record around it.
        const TypeDescriptor& type = *top.type;
        const Field& field = *top.parent_field;
        const std::unique_ptr<TempValue> fresh = std::move(top.fresh);
        frames_.pop_back();
        Frame& parent = frames_.back();
        type.move_assign(field.Address(parent.target), fresh->get());
        parent.pending = nullptr;
        return true;
      }
      case FrameKind::TopArray:
        frames_.pop_back();
        root_done_ = true;
        return true;
    }
    return true;
  }

  bool OpenRecord(const TypeDescriptor& type, void* target, BindLevel level, const Field* parent_field) {
    if (&type != streamed_) {
      if (!Streams(type)) return PushSkip(true, nullptr, &type, target, level);
      streamed_ = &type;  // the records of a list are all of one type: asked once
    }
    Frame& f = frames_.emplace_back();
    f.kind = FrameKind::Record;
    f.type = &type;
    f.target = target;
    f.level = level;
    f.parent_field = parent_field;
    return true;
  }

  // An empty array value to fill, one at a time (never two at once).
  void* Scratch(const TypeDescriptor& type) {
    if (scratch_type_ != &type) {
      scratch_ = std::make_unique<TempValue>(type);
      scratch_type_ = &type;
    }
    type.array_resize(scratch_->get(), 0);
    return scratch_->get();
  }

  void* NextElement(Frame& frame) {
    const std::size_t at = frame.count++;
    frame.type->array_resize(frame.target, at + 1);
    return frame.type->array_at(frame.target, at);
  }

  // A value read again from its span of the text as a tree, then converted
  // (or bound) by the tree binder.
  void Reread(const Frame& done) {
    const std::size_t end = static_cast<std::size_t>(cursor_ - text_.data());
    const std::string_view span = text_.substr(done.begin, end - done.begin);
    // Number notes were taken while streaming an array of plain elements.
    JsonTextNotes notes;
    auto value = ParseJson(span, &notes);
    if (!value) return;  // cannot happen: the parser has just read the span
    if (done.kind != FrameKind::Elements) {
      const std::string base = Path();
      for (auto& number : notes.numbers) {
        std::string path = base;
        if (!number.path.empty() && number.path.front() != '[') path += '.';
        path += number.path;
        report_.notes.numbers.push_back({std::move(path), std::move(number.token)});
      }
    }
    if (done.field == nullptr) {
      BindRecord(*value, *done.type, done.target, done.level, &stats);
      if (done.level == BindLevel::TopLevel) ++report_.records;
      return;
    }
    Convert(frames_.back(), *value);
  }

  // A complete plain value for the frame on top.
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
      case FrameKind::Elements: {
        if (top.failed) return true;
        void* element = NextElement(top);
        if (value.is_null()) return true;  // the element's default
        BindStats ignored;
        if (ConvertValue(value, *top.type->element, element, &ignored)) top.failed = true;
        return true;
      }
      case FrameKind::Skip: return true;
    }
    return true;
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
    const std::size_t count = fields.size();
    std::size_t i = frame.next_field < count ? frame.next_field : 0;
    for (std::size_t tried = 0; tried < count; ++tried) {
      if (fields[i].name == name) {
        frame.next_field = i + 1;
        return &fields[i];
      }
      if (++i == count) i = 0;
    }
    return nullptr;
  }

  // "DollData[3].Price", "PlayerSaveData.stageSave[1]": where the parser is.
  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      switch (frame.kind) {
        case FrameKind::TopArray:
          path = fmt::format("{}[{}]", record_.name, frame.index > 0 ? frame.index - 1 : 0);
          break;
        case FrameKind::Record:
          if (path.empty()) path = std::string(frame.type->name);
          if (frame.pending != nullptr) {
            path += '.';
            path += frame.pending->name;
          }
          break;
        case FrameKind::Elements: path += fmt::format("[{}]", frame.count); break;
        case FrameKind::Skip: break;
      }
    }
    return path;
  }

  void NoteNumber(std::string token) {
    if (frames_.empty()) {
      report_.notes.numbers.push_back({{}, std::move(token)});
      return;
    }
    const Frame& top = frames_.back();
    const bool bound = (top.kind == FrameKind::Record && top.pending != nullptr) ||
                       (top.kind == FrameKind::Elements && !top.failed);
    if (bound) report_.notes.numbers.push_back({Path(), std::move(token)});
  }

  std::string_view text_;
  const TypeDescriptor& record_;
  void* one_;
  const TypeDescriptor* list_type_;
  void* list_;
  JsonBindReport& report_;
  const char* cursor_;
  std::unique_ptr<TempValue> list_value_;
  std::unique_ptr<TempValue> scratch_;
  const TypeDescriptor* scratch_type_ = nullptr;
  const TypeDescriptor* streamed_ = nullptr;  // the last record type found to stream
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
    const TrackedChar first{text.data(), binder.cursor()};
    const TrackedChar last{text.data() + text.size(), binder.cursor()};
    ok = json::sax_parse(first, last, &binder, json::input_format_t::json, /*strict=*/true);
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
