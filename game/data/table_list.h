#pragma once
// The data tables, each declared once, on one line of MARBLE_DATA_TABLES:
//
//   TABLE(kind, record type, "file name", loading, source)
//
//   kind       its EnumDataTables value; numbered in list order from 1
//              (None is 0), which is also its slot in the load states
//   record     the record type (a DataRecord: made without arguments, filed
//              under its ID); include its header above
//   file name  the table file, lower case, without folder or extension: the
//              built-in copy is json/<name> in the assets, a downloaded one
//              <name>.json in the data folder
//   loading    Records (filed by key in file order), or Texts (the string
//              table: line breaks and the text lookup are prepared at load)
//   source     Updatable (the resource server may replace it) or BuiltInOnly
//
// The table kinds, the registry's annotations, the table manager's tables and
// loading, the update flow and the server folder tool
// (tools/resourcegen/make_server.py reads the lines below as text, so keep one
// entry a line) all come from here. Adding a table is one line plus its
// record type.
#include "game/data/doll_data.h"
#include "game/data/effect_data.h"
#include "game/data/string_table_data.h"

// clang-format off
#define MARBLE_DATA_TABLES(TABLE)                                    \
  TABLE(DollData,   DollData,        "doll",   Records, Updatable)   \
  TABLE(StringData, StringTableData, "string", Texts,   Updatable)   \
  TABLE(EffectData, EffectData,      "effect", Records, Updatable)
// clang-format on
