#pragma once
// Binds records straight from the JSON parser's events, with no tree of the
// whole text in between: the data tables and the player record are read this
// way. The conversion rules and every log line are those of the tree binder
// (json_binder.h), with these notes:
// - a record's members are bound in the order of the text (the tree binder
//   takes them in declared order; the values come out the same);
// - a member named twice: the last one sets the field, as in the tree, and a
//   warning says so;
// - values that are not bound in place (arrays, custom values, a record with
//   properties) are gathered as a small tree and converted by the tree
//   binder, so that their messages are the same too;
// - a number token that reads as 0 (json_reader.h) is logged as a warning
//   naming the field and the token, and text after the value as a warning;
// - when the text turns out not to be JSON, nothing about its members is
//   logged and `*list` is left as it was; `one` may be partly filled then,
//   and is best dropped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_reader.h"
#include "engine/reflect/type_descriptor.h"

namespace engine::reflect {

enum class JsonShape { None, Object, Array, Other };

struct JsonBindReport {
  bool valid_json = false;
  JsonShape shape = JsonShape::None;  // the kind of the top-level value
  int records = 0;                    // records bound: the object, or the object elements of the array
  int skipped_elements = 0;           // elements of the top-level array that are not objects
  int failed_members = 0;             // members that could not be converted (each was logged)
  JsonTextNotes notes;                // why not JSON; text after the value; numbers read as 0 (each logged)
  int duplicate_members = 0;          // members named twice in one object (each logged)
};

// A top-level object fills `one` in place (a live record of type `record`:
// members the object lacks keep its values; when null the object is
// skipped); a top-level array replaces `*list` (a live
// std::vector of that record type; when null the array is skipped) with one
// record per object element, made fresh and filled at the top level.
// Anything else binds nothing.
// `list_type` describes `*list`.
JsonBindReport BindJsonText(std::string_view text, const TypeDescriptor& record, void* one,
                            const TypeDescriptor* list_type, void* list);

template <class T>
JsonBindReport BindJsonText(std::string_view text, T* one, std::vector<T>* list) {
  return BindJsonText(text, TypeOf<T>(), one, &TypeOf<std::vector<T>>(), list);
}

}  // namespace engine::reflect
