#pragma once
// The browser's save folder: the data folder lives in the page's memory and
// is copied to IndexedDB (app/web/pre.js mounts it and reads the copy back
// before the game starts). The host calls SyncSavedFiles once per frame: when
// a save point of the game has written since the last copy
// (engine/storage/durable_writes.h), the folder is copied out again.
//
// Main thread only.
namespace engine::platform::web {

// The data folder's path on the page's file system.
inline constexpr const char* kSaveFolder = "/save";

// Starts a copy to IndexedDB when something was saved since the last one.
void SyncSavedFiles();
// Starts a copy now (after the quit path's last flush).
void SyncSavedFilesNow();

}  // namespace engine::platform::web
