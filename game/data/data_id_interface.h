#pragma once
// The key every table record is filed under.
#include <concepts>
#include <cstdint>

namespace game {

class DataIDInterFace {
 public:
  // The record's id widened to 32 bits; the table manager files records under it.
  virtual std::uint32_t GetDictionaryKey() const = 0;

 protected:
  DataIDInterFace() = default;
  DataIDInterFace(const DataIDInterFace&) = default;
  DataIDInterFace& operator=(const DataIDInterFace&) = default;
  ~DataIDInterFace() = default;
};

// A record type a table can hold: made without arguments, keyed by its id.
template <class T>
concept DataRecord = std::derived_from<T, DataIDInterFace> && std::default_initializable<T>;

}  // namespace game
