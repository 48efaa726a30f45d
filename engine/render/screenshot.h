#pragma once
// A screenshot with no display: the scene (and the debug overlay when it is
// on) drawn by the software renderer into a surface of the given size, then
// written as a PNG (fast compression: engine/render/png_writer.h).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/overlay_source.h"
#include "engine/scene/scene.h"

namespace engine::render {

class OffscreenTarget;
class PngWriter;
class SdlRenderer;

// One renderer for every screenshot of a run: the sprites, fonts and text
// layouts it loads for the first picture serve all the later ones. A new
// size makes a new surface and renderer.
//
// The picture is drawn at once; compressing and writing it runs on a writer
// thread while the game goes on (the encoder sees only its copy of the
// pixels), or, on one core, at once from the picture in place. The files are written in order by one PNG writer, which compresses
// again only the bands of rows that changed since the picture before.
// Finish waits for every file and names the ones that could not be written.
class ScreenshotRenderer {
 public:
  struct Failure {
    std::filesystem::path file;
    std::string error;
  };

  ScreenshotRenderer();
  ~ScreenshotRenderer();  // waits for the files still being written
  ScreenshotRenderer(const ScreenshotRenderer&) = delete;
  ScreenshotRenderer& operator=(const ScreenshotRenderer&) = delete;

  // Draws the frame and starts writing it. False with `error` set when the
  // surface cannot be made (or, written at once, the file could not be).
  bool Take(Scene& scene, OverlaySource* overlay, int width, int height, const std::filesystem::path& file,
            std::string* error);
  // Waits until every file started so far is written; the ones that could not be.
  std::vector<Failure> Finish();
  // How many renderers were made so far (one, unless the size changed).
  int renderers_made() const { return renderers_made_; }

 private:
  struct Job {
    std::filesystem::path file;
    std::vector<std::uint8_t> pixels;  // rows of width x 4 bytes
    int width = 0, height = 0;
  };
  void WriteFiles();  // the writer thread
  void WaitForWriter();
  std::unique_ptr<OffscreenTarget> target_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<PngWriter> png_;  // the writer thread's, or this thread's on one core
  int in_place_ = -1;               // written at once from the target (one core); -1: not asked yet

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;  // waiting to be written, oldest first
  bool writing_ = false;   // the writer thread holds a job
  bool stopping_ = false;
  std::vector<Failure> failures_;                  // not yet handed out
  std::vector<std::vector<std::uint8_t>> spare_;  // pixel buffers of files already written
  std::thread writer_;
  int renderers_made_ = 0;
};

// A single screenshot with a renderer of its own.
bool RenderScreenshot(Scene& scene, OverlaySource* overlay, int width, int height, const std::filesystem::path& file,
                      std::string* error);

}  // namespace engine::render
