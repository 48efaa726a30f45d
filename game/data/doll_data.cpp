/*
 * Looks up a doll's name and description, returned as copies that outlast a table reload.
 */
#include "game/data/doll_data.h"

#include "game/data/data_table_manager.h"

namespace game {

std::string DollData::GetName() const { return DataTableManager::GetTableString(NameID); }

std::string DollData::GetDiscript() const { return DataTableManager::GetTableString(Descripts); }

}  // namespace game
