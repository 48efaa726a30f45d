#pragma once
// What --help says after the flags: the exit codes, the files and the
// environment. The man page (app/share/marble-machine.6) is checked against
// this text and the flags by a test, so nothing here can go missing there.
namespace app {

inline constexpr const char* kHelpFooter = R"(Exit status:
  0    a normal end
  1    a usage error
  2    the data folder cannot be used
  3    the preference store cannot be opened
  4    no window could be opened (use --headless)
  5    a screenshot or a replay could not be written
  6    the script or the replay cannot be read or has bad lines
  7    a built-in asset the game needs is missing or unreadable
  8    the last save could not be made durable
  9    a replay ended with another record than it recorded
  10   the game is already running on this data folder
  130  stopped by SIGINT, after saving
  143  stopped by SIGTERM, after saving

Files (with --data-dir DIR, all of them in DIR):
  $XDG_DATA_HOME/marble-machine/preferences.db      the record
  $XDG_DATA_HOME/marble-machine/marble.lock         held while a copy runs
  $XDG_DATA_HOME/marble-machine/gamecontrollerdb.txt  controller mappings
  $XDG_CONFIG_HOME/marble-machine/marble.conf       the settings
  $XDG_CONFIG_HOME/marble-machine/window.conf       the window's size and place
  $XDG_STATE_HOME/marble-machine/marble.log         the log (the run before: marble.log.1)

Environment:
  XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME  where the files above go
  MARBLE_ASSET_DIR            built-in assets from another folder
  MARBLE_GENERATED_ASSET_DIR  generated art and sounds from another folder
  MARBLE_SPRITE_DIR           the sprite set's folder (below --sprite-dir)
  SDL_GAMECONTROLLERCONFIG    extra game controller mappings
  SDL_VIDEODRIVER             SDL's video driver (dummy: a window nobody sees))";

}  // namespace app
