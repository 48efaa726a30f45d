#pragma once
// The check a table text passes before it may become a table that lasts: a
// downloaded copy before it replaces the stored one, a stored copy before it
// is loaded, and the built-in copy at start-up.
//
// The table manager itself binds leniently (a member that cannot be converted
// keeps its default and the rest is filled); that is right for a text already
// trusted, but a text of the wrong shape would then blank the collection or
// price a doll at 0. So a table text is taken only when every record binds
// exactly, with nothing dropped and nothing guessed:
// - it is valid JSON, with nothing after the value, and no number that reads
//   as 0 because it is not a 64-bit integer (1e2);
// - its top level is an array of at least one element, every element an
//   object;
// - every object names each field of the kind's record type once, none null,
//   and no other member; every value converts to its field;
// - no two records share a key (their ID).
#include <optional>
#include <string>
#include <string_view>

#include "game/data/table_registry.h"

namespace game {

// Why `text` cannot be taken as the kind's table, in one line naming the
// record (by index, from 0) and the member where it can; nothing when it can.
std::optional<std::string> TableTextProblem(EnumDataTables kind, std::string_view text);

}  // namespace game
