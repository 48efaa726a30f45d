#pragma once
// Pieces the tree binder (json_binder.cpp) and the streaming binder
// (json_stream_binder.cpp) share, so that both write the same log lines.
// Internal to engine/reflect.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/reflect/json_binder.h"

namespace engine::reflect::detail {

// Every log line of the binders goes through here. While a DeferLogs is alive
// on this thread the lines are held back, so that a text found to be invalid
// JSON halfway through leaves no line about the members before the fault.
void Emit(log::Severity severity, std::string text);

class DeferLogs {
 public:
  DeferLogs();
  ~DeferLogs();  // drops what was not released
  DeferLogs(const DeferLogs&) = delete;
  DeferLogs& operator=(const DeferLogs&) = delete;

  void Hold(log::Severity severity, std::string text) { held_.emplace_back(severity, std::move(text)); }
  // Writes the held lines (to an outer DeferLogs when there is one).
  void Release();

 private:
  std::vector<std::pair<log::Severity, std::string>> held_;
  DeferLogs* outer_;
};

// The lines of a field that failed (see json_binder.h for the two levels).
void LogFieldFailure(const TypeDescriptor& record, const Field& field, const nlohmann::json& value,
                     const ConvertFailure& failure, BindLevel level);

}  // namespace engine::reflect::detail
