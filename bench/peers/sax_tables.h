#pragma once
// The bare peer of loading the data tables: nlohmann's SAX interface binding
// straight into plain structs, with the standard library and nothing of ours.
// It does what the table manager must do with a table text:
// - every member of the doll, effect and string records into a plain field
//   of the same width, found by name (unknown members skipped, a member named
//   twice: the last one counts);
// - the same number rules: an integer token must fit the field (else the
//   field keeps its default), a token without a decimal point that is not a
//   64-bit integer reads as 0, a decimal rounds half to even and must fit, a
//   text of a decimal integer (blanks and one sign allowed) is read as the
//   number, true and false are 1 and 0; a number for a text becomes its
//   digits; null leaves the default;
// - a top-level array of records (elements that are not objects skipped) or
//   a single object read as one record; nesting deeper than 512 refused;
// - the records filed by ID in file order, the first of an ID kept, and in
//   the string table every backslash-n made a line break.
// It keeps no notes for a log and writes none: where the game logs a member
// it could not convert, the peer only counts it.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace bare_tables {

struct Doll {
  std::uint16_t ID = 0;
  std::string Art2D;
  std::uint16_t NameID = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Page = 0;
  std::uint16_t StackAmount = 0;
  std::uint8_t Lv = 0;
  std::uint16_t Dmg = 0;
  std::uint16_t Spd = 0;
  std::uint16_t Dur = 0;
  std::uint16_t Descripts = 0;
  std::uint16_t Eff = 0;
  std::uint32_t Price = 0;
};

struct Effect {
  std::uint16_t ID = 0;
  std::uint16_t Gruop = 0;
  std::uint16_t ParmA = 0;
  std::uint16_t ParmB = 0;
  std::uint16_t ParmC = 0;
  std::uint32_t ParmD = 0;
  std::uint32_t ParmE = 0;
  std::uint16_t Discript = 0;
};

struct Text {
  std::uint16_t ID = 0;
  std::vector<std::string> Content = std::vector<std::string>(4);
};

enum class Slot : std::uint8_t { U8, U16, U32, Chars, TextList };

template <class R>
struct Member {
  std::string_view name;
  Slot slot;
  void* (*at)(R&);
};

#define BARE_TABLES_MEMBER(R, field, slot) \
  Member<R> { #field, Slot::slot, [](R& r) -> void* { return &r.field; } }

inline constexpr Member<Doll> kDollMembers[] = {
    BARE_TABLES_MEMBER(Doll, ID, U16),        BARE_TABLES_MEMBER(Doll, Art2D, Chars),
    BARE_TABLES_MEMBER(Doll, NameID, U16),    BARE_TABLES_MEMBER(Doll, Kind, U8),
    BARE_TABLES_MEMBER(Doll, Page, U8),       BARE_TABLES_MEMBER(Doll, StackAmount, U16),
    BARE_TABLES_MEMBER(Doll, Lv, U8),         BARE_TABLES_MEMBER(Doll, Dmg, U16),
    BARE_TABLES_MEMBER(Doll, Spd, U16),       BARE_TABLES_MEMBER(Doll, Dur, U16),
    BARE_TABLES_MEMBER(Doll, Descripts, U16), BARE_TABLES_MEMBER(Doll, Eff, U16),
    BARE_TABLES_MEMBER(Doll, Price, U32),
};
inline constexpr Member<Effect> kEffectMembers[] = {
    BARE_TABLES_MEMBER(Effect, ID, U16),    BARE_TABLES_MEMBER(Effect, Gruop, U16),
    BARE_TABLES_MEMBER(Effect, ParmA, U16), BARE_TABLES_MEMBER(Effect, ParmB, U16),
    BARE_TABLES_MEMBER(Effect, ParmC, U16), BARE_TABLES_MEMBER(Effect, ParmD, U32),
    BARE_TABLES_MEMBER(Effect, ParmE, U32), BARE_TABLES_MEMBER(Effect, Discript, U16),
};
inline constexpr Member<Text> kTextMembers[] = {
    BARE_TABLES_MEMBER(Text, ID, U16),
    BARE_TABLES_MEMBER(Text, Content, TextList),
};
#undef BARE_TABLES_MEMBER

// The records in file order and where each ID is.
template <class R>
struct Table {
  std::vector<R> rows;
  std::unordered_map<std::uint32_t, std::size_t> by_id;
  int failed_members = 0;
};

inline std::uint64_t MaxOf(Slot slot) {
  switch (slot) {
    case Slot::U8: return 0xFF;
    case Slot::U16: return 0xFFFF;
    default: return 0xFFFFFFFF;
  }
}

inline void Store(Slot slot, void* at, std::uint64_t value) {
  switch (slot) {
    case Slot::U8: *static_cast<std::uint8_t*>(at) = static_cast<std::uint8_t>(value); break;
    case Slot::U16: *static_cast<std::uint16_t*>(at) = static_cast<std::uint16_t>(value); break;
    default: *static_cast<std::uint32_t*>(at) = static_cast<std::uint32_t>(value); break;
  }
}

template <class R>
class Handler {
 public:
  using json = nlohmann::json;

  Handler(std::span<const Member<R>> members, Table<R>& table) : members_(members), table_(table) {}

  bool null() {
    // The field's or the element's default.
    if (skip_ > 0) return true;
    if (in_list_) list_.emplace_back();
    else pending_ = nullptr;
    return true;
  }
  bool boolean(bool value) { return Whole(value ? 1 : 0); }
  bool number_integer(std::int64_t value) {
    if (value < 0) return Negative(value);
    return Whole(static_cast<std::uint64_t>(value));
  }
  bool number_unsigned(std::uint64_t value) {
    // Past the 64-bit signed range a token reads as 0.
    return Whole(value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? value : 0);
  }
  bool number_float(double value, const std::string& token) {
    if (token.find('.') == std::string::npos) {
      std::int64_t whole = 0;
      const auto r = std::from_chars(token.data(), token.data() + token.size(), whole);
      if (r.ec != std::errc{} || r.ptr != token.data() + token.size()) whole = 0;
      return whole < 0 ? Negative(whole) : Whole(static_cast<std::uint64_t>(whole));
    }
    if (skip_ > 0 || (pending_ == nullptr && !in_list_)) return true;
    if (in_list_ || pending_->slot == Slot::Chars) {
      char digits[32];
      const auto r = std::to_chars(digits, digits + sizeof digits, value);  // the shortest that reads back
      return Textual(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
    }
    if (pending_->slot == Slot::TextList) return Failed();
    const double rounded = std::nearbyint(value);  // halves to even in the default rounding mode
    if (!(rounded >= 0.0 && rounded <= static_cast<double>(MaxOf(pending_->slot)))) return Failed();
    Store(pending_->slot, pending_->at(record_), static_cast<std::uint64_t>(rounded));
    pending_ = nullptr;
    return true;
  }
  bool string(std::string& value) {
    if (skip_ > 0) return true;
    if (in_list_) {
      list_.push_back(std::move(value));
      return true;
    }
    if (pending_ == nullptr) return true;
    const Member<R>* member = std::exchange(pending_, nullptr);
    switch (member->slot) {
      case Slot::Chars: *static_cast<std::string*>(member->at(record_)) = std::move(value); return true;
      case Slot::TextList: ++table_.failed_members; return true;
      default: break;
    }
    // A text for a number: a decimal integer with blanks around it and one sign.
    std::string_view text = value;
    constexpr std::string_view kBlanks = "\t\n\v\f\r ";
    const auto first = text.find_first_not_of(kBlanks);
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    bool zero_below = false;  // a minus sign: only -0 fits an unsigned field
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      zero_below = text.front() == '-';
      text.remove_prefix(1);
    }
    std::uint64_t number = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || number > MaxOf(member->slot) ||
        (zero_below && number != 0)) {
      ++table_.failed_members;
      return true;
    }
    Store(member->slot, member->at(record_), number);
    return true;
  }
  bool binary(json::binary_t& /*unused*/) { return false; }

  bool start_object(std::size_t /*unused*/) {
    if (++depth_ > 512) return false;
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 1) top_array_ = false;
    if ((depth_ == 1 && !top_array_) || (depth_ == 2 && top_array_)) {
      record_ = R{};
      seen_ = 0;
      in_record_ = true;
      return true;
    }
    // An object where a value of ours belongs, or inside a list of texts.
    if (pending_ != nullptr || in_list_) Fail();
    skip_ = 1;
    return true;
  }
  bool end_object() {
    --depth_;
    if (skip_ > 0) return --skip_, true;
    in_record_ = false;
    File();
    return true;
  }
  bool start_array(std::size_t /*unused*/) {
    if (++depth_ > 512) return false;
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 1) return top_array_ = true, true;
    if (depth_ == 2 && top_array_) return skip_ = 1, true;  // not a record
    if (pending_ != nullptr && pending_->slot == Slot::TextList && !in_list_) {
      in_list_ = true;
      list_.clear();
      return true;
    }
    if (pending_ != nullptr || in_list_) Fail();
    skip_ = 1;
    return true;
  }
  bool end_array() {
    --depth_;
    if (skip_ > 0) return --skip_, true;
    if (in_list_) {
      in_list_ = false;
      if (list_failed_) {
        list_failed_ = false;
        ++table_.failed_members;
      } else {
        std::swap(*static_cast<std::vector<std::string>*>(pending_->at(record_)), list_);
      }
      pending_ = nullptr;
    }
    return true;
  }
  bool key(std::string& name) {
    if (skip_ > 0 || !in_record_) return true;
    pending_ = nullptr;
    for (std::size_t n = 0; n < members_.size(); ++n) {
      const std::size_t i = (next_ + n) % members_.size();
      if (members_[i].name == name) {
        next_ = i + 1;
        pending_ = &members_[i];
        // Named twice: the last one counts, from the field's default.
        if ((seen_ >> i) & 1U) Reset(members_[i]);
        seen_ |= std::uint32_t{1} << i;
        break;
      }
    }
    return true;
  }
  bool parse_error(std::size_t /*unused*/, const std::string& /*unused*/, const nlohmann::detail::exception& /*unused*/) {
    return false;
  }

 private:
  void Fail() {
    if (in_list_) {
      list_failed_ = true;
    } else {
      ++table_.failed_members;
      pending_ = nullptr;
    }
  }
  bool Failed() {
    ++table_.failed_members;
    pending_ = nullptr;
    return true;
  }

  void Reset(const Member<R>& member) {
    switch (member.slot) {
      case Slot::Chars: static_cast<std::string*>(member.at(record_))->clear(); break;
      case Slot::TextList: *static_cast<std::vector<std::string>*>(member.at(record_)) = std::vector<std::string>(4); break;
      default: Store(member.slot, member.at(record_), 0); break;
    }
  }

  bool Textual(std::string_view digits) {
    if (in_list_) {
      list_.emplace_back(digits);
      return true;
    }
    *static_cast<std::string*>(pending_->at(record_)) = std::string(digits);
    pending_ = nullptr;
    return true;
  }

  bool Whole(std::uint64_t value) {
    if (skip_ > 0) return true;
    if (in_list_) return Textual(std::to_string(value));
    if (pending_ == nullptr) return true;
    if (pending_->slot == Slot::Chars) return Textual(std::to_string(value));
    if (pending_->slot == Slot::TextList || value > MaxOf(pending_->slot)) return Failed();
    Store(pending_->slot, pending_->at(record_), value);
    pending_ = nullptr;
    return true;
  }
  bool Negative(std::int64_t value) {
    if (skip_ > 0) return true;
    if (in_list_) return Textual(std::to_string(value));
    if (pending_ == nullptr) return true;
    if (pending_->slot == Slot::Chars) return Textual(std::to_string(value));
    return Failed();  // every field is unsigned
  }

  void File() {
    const std::uint32_t id = record_.ID;
    if (table_.by_id.try_emplace(id, table_.rows.size()).second) table_.rows.push_back(std::move(record_));
  }

  std::span<const Member<R>> members_;
  Table<R>& table_;
  R record_;
  const Member<R>* pending_ = nullptr;
  std::size_t next_ = 0;
  std::uint32_t seen_ = 0;
  std::vector<std::string> list_;
  int depth_ = 0;
  int skip_ = 0;
  bool top_array_ = false;
  bool in_record_ = false;
  bool in_list_ = false;
  bool list_failed_ = false;
};

// The table of a text, or an empty one (and false) when it is not JSON.
template <class R>
bool Load(std::string_view text, std::span<const Member<R>> members, Table<R>& table) {
  table = Table<R>{};
  Handler<R> handler(members, table);
  if (!nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &handler)) {
    table = Table<R>{};
    return false;
  }
  return true;
}

inline void ReplaceLineBreaks(Table<Text>& table) {
  for (Text& record : table.rows) {
    for (std::string& entry : record.Content) {
      std::size_t at = entry.find("\\n");
      if (at == std::string::npos) continue;
      std::string out;
      std::size_t from = 0;
      for (; at != std::string::npos; at = entry.find("\\n", from)) {
        out.append(entry, from, at - from);
        out += '\n';
        from = at + 2;
      }
      out.append(entry, from);
      entry = std::move(out);
    }
  }
}

}  // namespace bare_tables
