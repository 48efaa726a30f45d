#pragma once
// Audio: clips loaded from the built-in assets, a backend that plays them
// (SDL2_mixer in a window, silence headless), and two components on top:
// AudioSource (one clip, optionally looping: the music) and SoundPlayer
// (one-shot effects that overlap, like a click-sound player).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine::audio {

// A loaded clip. `data` belongs to the backend that loaded it.
struct Clip {
  std::string name;
  std::filesystem::path file;
  std::shared_ptr<void> data;
  double seconds = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Null when the file cannot be decoded.
  virtual std::shared_ptr<Clip> Load(const std::filesystem::path& file, std::string name) = 0;
  // Starts a one-shot effect; effects already sounding go on.
  virtual void PlayEffect(const Clip& clip, float volume) = 0;
  // The one music channel: a new clip replaces the old from its beginning.
  virtual void PlayMusic(const Clip& clip, float volume, bool loop) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual bool MusicPlaying() const = 0;
};

// Plays nothing, but keeps count, so headless runs and tests can see what
// would have sounded.
class SilentBackend final : public Backend {
 public:
  std::shared_ptr<Clip> Load(const std::filesystem::path& file, std::string name) override;
  void PlayEffect(const Clip& clip, float volume) override;
  void PlayMusic(const Clip& clip, float volume, bool loop) override;
  void StopMusic() override { music_playing_ = false; }
  void SetMusicVolume(float volume) override { music_volume_ = volume; }
  bool MusicPlaying() const override { return music_playing_; }

  int effects_played() const { return effects_played_; }
  int music_started() const { return music_started_; }
  const std::string& last_effect() const { return last_effect_; }
  float last_effect_volume() const { return last_effect_volume_; }
  const std::string& music() const { return music_; }
  float music_volume() const { return music_volume_; }
  bool music_loops() const { return music_loops_; }

 private:
  int effects_played_ = 0;
  int music_started_ = 0;
  std::string last_effect_;
  float last_effect_volume_ = 0;
  std::string music_;
  float music_volume_ = 0;
  bool music_loops_ = false;
  bool music_playing_ = false;
};

// The backend in use; a SilentBackend until the program installs another.
Backend& CurrentBackend();
void SetBackend(std::unique_ptr<Backend> backend);

// Loads the built-in audio asset at `asset_path` ("Audio/close" finds
// assets/Audio/close.wav or .ogg). Null when there is none; every call loads
// anew, so callers cache (the game's sound manager does).
std::shared_ptr<Clip> LoadClip(std::string_view asset_path);

// The toolkit's global effects volume, applied on top of each player's own
// (0 while muted).
float GlobalEffectsVolume();
void SetGlobalEffectsVolume(float volume);
// How far the music sits under the effects (0..1, on top of the source's own
// volume), so effects stay clear over it at the same volume setting.
float MusicBusLevel();
void SetMusicBusLevel(float level);
// Mute silences music and effects at once; the volumes stay as they are.
bool Muted();
void SetMuted(bool muted);

// One clip, played on the music channel (looping when asked).
class AudioSource final : public engine::Component {
  MARBLE_COMPONENT(AudioSource)

 public:
  std::shared_ptr<Clip> clip;
  float volume = 1.0F;
  bool loop = false;

  void Play();
  void Stop();
  void SetVolume(float v);
  bool IsPlaying() const { return playing_; }

 private:
  bool playing_ = false;
};

// One-shot effects at its own volume; a new effect does not stop one sounding.
class SoundPlayer final : public engine::Component {
  MARBLE_COMPONENT(SoundPlayer)

 public:
  std::shared_ptr<Clip> clip;
  float volume = 1.0F;

  // Plays `clip` once; a null clip is silence.
  void Play();
};

}  // namespace engine::audio
