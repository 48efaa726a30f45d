// Reads what SDL's disk audio driver wrote (raw signed 16-bit frames) and the
// game's log of the same run, and checks what a player would have heard:
//
//   audio_check levels RAW LOG
//       no clipped sample, the peak at or under -1 dBFS, no offset (|mean| < 0.005)
//   audio_check taps RAW LOG SECONDS
//       every button press in the log was followed by sound within SECONDS:
//       the first sound asked for at or after the press's tick, and the first
//       sample past a small threshold at or after where that sound was mixed in
//       (the output was silent before the first press: the music is at 0)
//   audio_check sounded RAW LOG CLIP...
//       each named clip (an effect or a piece of music) was played at least
//       once and was heard within 0.1 s of where it was mixed in
//
// The log gives "audio device: R Hz, C channels", "button X pressed at tick T"
// and "sound NAME at tick T, audio frame N" (or "music ..."). Exit 0 when every check holds,
// 1 with the reasons on stderr, 2 for unreadable input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Sound {
  bool music = false;
  std::string name;
  long tick = 0;
  long frame = 0;
};
struct Press {
  std::string name;
  long tick = 0;
};
struct Run {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  std::vector<Sound> sounds;
  std::vector<Press> presses;
};

bool Read(const char* raw, const char* log, Run& run) {
  std::ifstream in(raw, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "audio_check: cannot read %s\n", raw);
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  run.samples.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < run.samples.size(); ++i)
    run.samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  std::ifstream text(log);
  if (!text) {
    std::fprintf(stderr, "audio_check: cannot read %s\n", log);
    return false;
  }
  // Plain scans rather than std::regex: GCC 12 warns inside <regex> at -O1
  // (the sanitizer build), and the three line forms are fixed.
  std::string line;
  while (std::getline(text, line)) {
    char name[256] = {};
    long tick = 0, frame = 0;
    if (const auto at = line.find("audio device: "); at != std::string::npos) {
      std::sscanf(line.c_str() + at, "audio device: %d Hz, %d channels", &run.rate, &run.channels);
    } else if (const auto s = line.find("sound "), mu = line.find("music ");
               s != std::string::npos || mu != std::string::npos) {
      const bool music = s == std::string::npos || (mu != std::string::npos && mu < s);
      const auto start = music ? mu : s;
      if (std::sscanf(line.c_str() + start + 6, "%255s at tick %ld, audio frame %ld", name, &tick, &frame) == 3)
        run.sounds.push_back({music, name, tick, frame});
    } else if (const auto b = line.find("button "); b != std::string::npos) {
      if (std::sscanf(line.c_str() + b + 7, "%255s pressed at tick %ld", name, &tick) == 2)
        run.presses.push_back({name, tick});
    }
  }
  if (run.rate <= 0 || run.channels <= 0) {
    std::fprintf(stderr, "audio_check: the log names no audio device\n");
    return false;
  }
  return true;
}

constexpr int kHeard = 330;  // about -40 dBFS: a sound, not rounding noise

// The first frame at or after `from` with a sample at or over the threshold; -1 for none.
long Onset(const Run& run, long from, long limit) {
  const long frames = static_cast<long>(run.samples.size()) / run.channels;
  for (long f = std::max(0L, from); f < std::min(frames, limit); ++f)
    for (int c = 0; c < run.channels; ++c)
      if (std::abs(static_cast<int>(run.samples[static_cast<std::size_t>(f * run.channels + c)])) >= kHeard) return f;
  return -1;
}

int Levels(const Run& run) {
  long clipped = 0;
  int peak = 0;
  double sum = 0;
  for (std::int16_t s : run.samples) {
    const int a = std::abs(static_cast<int>(s));
    if (a >= 32767) ++clipped;
    peak = std::max(peak, a);
    sum += s;
  }
  const double seconds = static_cast<double>(run.samples.size()) / run.channels / run.rate;
  const double mean = run.samples.empty() ? 0 : sum / static_cast<double>(run.samples.size()) / 32768.0;
  const double peak_db = peak > 0 ? 20 * std::log10(peak / 32768.0) : -200;
  std::printf("audio_check: %.1f s, %zu sounds, peak %.2f dBFS, %ld clipped, mean %.5f\n", seconds, run.sounds.size(),
              peak_db, clipped, mean);
  int bad = 0;
  if (clipped > 0) ++bad, std::fprintf(stderr, "audio_check: %ld clipped samples\n", clipped);
  if (peak_db > -1.0) ++bad, std::fprintf(stderr, "audio_check: the peak %.2f dBFS is over -1 dBFS\n", peak_db);
  if (std::fabs(mean) >= 0.005) ++bad, std::fprintf(stderr, "audio_check: an offset of %.5f\n", mean);
  if (run.sounds.empty()) ++bad, std::fprintf(stderr, "audio_check: nothing was played\n");
  return bad;
}

int Taps(const Run& run, double seconds) {
  int bad = 0;
  if (run.presses.empty()) return std::fprintf(stderr, "audio_check: no button was pressed\n"), 1;
  long first = -1;
  for (const Sound& s : run.sounds)
    if (!s.music && first < 0) first = s.frame;
  if (Onset(run, 0, first) >= 0) {
    std::fprintf(stderr, "audio_check: sound before the first press (is the music at 0?)\n");
    ++bad;
  }
  for (const Press& p : run.presses) {
    const Sound* s = nullptr;
    for (const Sound& candidate : run.sounds)
      if (!candidate.music && candidate.tick >= p.tick) {
        s = &candidate;
        break;
      }
    if (!s) {
      std::fprintf(stderr, "audio_check: the press on %s at tick %ld was followed by no sound\n", p.name.c_str(), p.tick);
      ++bad;
      continue;
    }
    const double asked = static_cast<double>(s->tick - p.tick) / 60.0;
    const long onset = Onset(run, s->frame, s->frame + static_cast<long>(seconds * run.rate) + 1);
    const double heard = onset < 0 ? 1e9 : asked + static_cast<double>(onset - s->frame) / run.rate;
    std::printf("audio_check: %s at tick %ld: %s heard after %.1f ms\n", p.name.c_str(), p.tick, s->name.c_str(),
                heard * 1000);
    if (heard > seconds) {
      std::fprintf(stderr, "audio_check: the press on %s at tick %ld was not heard within %.0f ms\n", p.name.c_str(),
                   p.tick, seconds * 1000);
      ++bad;
    }
  }
  return bad;
}

int Sounded(const Run& run, const std::vector<std::string>& clips) {
  int bad = 0;
  for (const std::string& clip : clips) {
    bool played = false, heard = false;
    for (const Sound& s : run.sounds) {
      if (s.name != clip) continue;
      played = true;
      if (Onset(run, s.frame, s.frame + run.rate / 10) >= 0) heard = true;
    }
    std::printf("audio_check: %s %s\n", clip.c_str(), !played ? "never played" : heard ? "heard" : "played but silent");
    if (!played || !heard) ++bad;
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: audio_check levels|taps|sounded RAW LOG [SECONDS | CLIP...]\n");
    return 2;
  }
  Run run;
  if (!Read(argv[2], argv[3], run)) return 2;
  const std::string mode = argv[1];
  int bad = 0;
  if (mode == "levels") {
    bad = Levels(run);
  } else if (mode == "taps" && argc == 5) {
    bad = Taps(run, std::atof(argv[4]));
  } else if (mode == "sounded") {
    bad = Sounded(run, std::vector<std::string>(argv + 4, argv + argc));
  } else {
    std::fprintf(stderr, "audio_check: unknown check %s\n", mode.c_str());
    return 2;
  }
  return bad == 0 ? 0 : 1;
}
