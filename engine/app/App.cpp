/*
 * Sets up SDL, the drawing surface and the world, then runs the frame loop until a quit or a frame
 * limit. Options are checked and the data folder is made before SDL starts, so a bad path is
 * reported before a window opens. Each turn of the loop drains SDL's events into Input, adds the
 * scripted events, advances the world and presents. Headless runs take the same path with an
 * offscreen surface and a fixed frame time. Hooks added through App run once before the first
 * scene loads and once after the last frame.
 */
#include "engine/app/App.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/app/InputScript.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/FrameProfile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/services/Advertising.hpp"

namespace leap {
namespace {
// The list is built on first use, so a hook can be added from another file's static initialiser,
// before main, whatever order those run in.
std::vector<std::function<void(World&, const AppOptions&)>>& startupHooks() {
  static std::vector<std::function<void(World&, const AppOptions&)>> h;
  return h;
}
std::vector<std::function<void(World&)>>& shutdownHooks() {
  static std::vector<std::function<void(World&)>> h;
  return h;
}

bool keyAction(SDL_Keycode key, Action& out) {
  switch (key) {
    case SDLK_LEFT: case SDLK_a: out = Action::Left; return true;
    case SDLK_RIGHT: case SDLK_d: out = Action::Right; return true;
    case SDLK_SPACE: case SDLK_w: case SDLK_UP: out = Action::Jump; return true;
    case SDLK_x: case SDLK_j: case SDLK_LCTRL: case SDLK_RCTRL: out = Action::Fire; return true;
    case SDLK_ESCAPE: case SDLK_AC_BACK: out = Action::Back; return true;
    default: return false;
  }
}

bool padAction(Uint8 button, Action& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Action::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Action::Right; return true;
    case SDL_CONTROLLER_BUTTON_A: out = Action::Jump; return true;
    case SDL_CONTROLLER_BUTTON_X: case SDL_CONTROLLER_BUTTON_B: out = Action::Fire; return true;
    case SDL_CONTROLLER_BUTTON_BACK: case SDL_CONTROLLER_BUTTON_START: out = Action::Back; return true;
    default: return false;
  }
}

// Editing keys reach text fields as text events; the game's actions see the same keys as usual.
void feedEditKey(const SDL_Keysym& k) {
  using K = TextEvent::Kind;
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  switch (k.sym) {
    case SDLK_BACKSPACE: Input::feedText({K::Backspace, {}}); break;
    case SDLK_DELETE: Input::feedText({K::Delete, {}}); break;
    case SDLK_LEFT: Input::feedText({K::Left, {}}); break;
    case SDLK_RIGHT: Input::feedText({K::Right, {}}); break;
    case SDLK_HOME: Input::feedText({K::Home, {}}); break;
    case SDLK_END: Input::feedText({K::End, {}}); break;
    case SDLK_RETURN: case SDLK_KP_ENTER: Input::feedText({K::Submit, {}}); break;
    case SDLK_c: if (ctrl) Input::feedText({K::Copy, {}}); break;
    case SDLK_v: if (ctrl) Input::feedText({K::Paste, {}}); break;
    default: break;
  }
}

// The whole frame (logic, drawing and present) over the run, from the frame profile.
nlohmann::json timingSection() {
  const PhaseSummary f = FrameProfile::global().summary(FramePhase::Frame);
  return {{"frames", f.frames}, {"median_ms", f.median_ms}, {"p90_ms", f.p90_ms}, {"p99_ms", f.p99_ms},
          {"max_ms", f.max_ms}};
}

// No GPU device node, or Mesa told to rasterise in software: an accelerated renderer would be a software
// rasteriser, with a GL stack of some 50 MB behind it.
bool noGpuLikely() {
  // Any value but an empty one or "0" counts as asking for software drawing.
  if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::string(sw) != "0") return true;
  std::error_code ec;
  // With the error code passed in, a missing folder gives an empty loop instead of an exception,
  // and the answer is then true. One entry such as renderD128 is enough for false.
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return false;
  return true;
}

// The name of the GL implementation behind an OpenGL renderer ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty
// for other renderers.
std::string glRendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  // SDL names its GL renderers opengl, opengles and opengles2, so the prefix test takes them all
  // in and turns away others such as software, which have no GL context to ask.
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0) return "";
  using GetString = const unsigned char* (*)(unsigned int);
  // The function is looked up at run time through SDL, so this code need not link to a GL library.
  // It needs a current GL context, which the renderer just created provides.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

bool softwareRasteriser(const std::string& glName) {
  for (const char* s : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (glName.find(s) != std::string::npos) return true;
  return false;
}

struct SdlSession {
  bool ok = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Graphics> graphics;
  // Teardown runs in the reverse order of use: the current pointer is cleared before graphics is
  // freed, graphics goes before the renderer it draws with, and the window and libraries follow.
  // Every return from run after the session is declared passes through here, with whichever parts
  // exist by then.
  ~SdlSession() {
    Graphics::setCurrent(nullptr);
    graphics.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
  }
};
}  // namespace

void App::addStartupHook(std::function<void(World&, const AppOptions&)> hook) {
  startupHooks().push_back(std::move(hook));
}
void App::addShutdownHook(std::function<void(World&)> hook) { shutdownHooks().push_back(std::move(hook)); }

int App::run() {
  const auto runStart = std::chrono::steady_clock::now();
  const AppOptions& o = options_;
  InputScript script;
  if (!o.inputScript.empty()) {
    std::string error;
    if (!script.load(o.inputScript, error)) {
      logError(error);
      return 2;
    }
  }
  // A report that cannot be written is found before the run rather than after it.
  if (!o.report.empty() && !std::ofstream(o.report, std::ios::app)) {
    logError("cannot write the report to '", o.report, "'");
    return 2;
  }
  // Append mode creates a missing file but does not empty an existing one, so the check costs no
  // old content.
  if (!o.screenshot.empty() && !std::ofstream(o.screenshot, std::ios::app)) {
    logError("cannot write the screenshot to '", o.screenshot, "'");
    return 2;
  }
  if (!o.audioOut.empty() && !std::ofstream(o.audioOut, std::ios::app)) {
    logError("cannot write the sound mix to '", o.audioOut, "'");
    return 2;
  }
  if (!o.dataDir.empty()) Paths::setDataDir(o.dataDir);
  std::error_code ec;
  // A folder that already exists is no error. It must be there before the log file below is opened
  // in it.
  std::filesystem::create_directories(Paths::dataDir(), ec);
  if (ec) {
    logError("cannot create the data folder '", Paths::dataDir(), "': ", ec.message());
    return 2;
  }
  Log::setFile(Paths::dataDir() + "/leapling.log");
  if (o.seed) Random::seed(*o.seed);

  if (o.headless) {
    // The last argument, 0, keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // A mouse is not a finger: touch events come only from touch screens.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SdlSession sdl;
  const Uint32 subsystems = o.headless ? (SDL_INIT_EVENTS | SDL_INIT_TIMER)
                                       : (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER);
  if (SDL_Init(subsystems) != 0) {
    logError("SDL could not start: ", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  if (o.headless) {
    sdl.graphics.reset(Graphics::createOffscreen(o.width, o.height));
    if (!sdl.graphics) return 1;
  } else {
    // A request for the accelerated renderer skips the guess; only auto asks noGpuLikely.
    bool software = o.renderer == "software" || (o.renderer == "auto" && noGpuLikely());
    // The software renderer shows its pixels through the window surface, not through a GL texture.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl.window = SDL_CreateWindow("Leapling", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) {
      logError("cannot open a window: ", SDL_GetError(), " (use --headless on a machine without a display)");
      return 1;
    }
    if (!software) {
      sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      const std::string gl = sdl.renderer ? glRendererName(sdl.renderer) : "";
      // Only auto gives up a software GL driver such as llvmpipe. An explicit accelerated keeps
      // it.
      if (sdl.renderer && o.renderer == "auto" && softwareRasteriser(gl)) {
        logInfo("the GPU renderer is a software rasteriser (", gl, "): drawing with SDL's own");
        SDL_DestroyRenderer(sdl.renderer);
        sdl.renderer = nullptr;
      }
    }
    // There is no renderer here in three cases: software was chosen, the GPU renderer failed, or
    // it was just dropped. In the last two the hint has not been set yet, so it is set here.
    if (!sdl.renderer) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl.renderer) {
      logError("cannot create a renderer: ", SDL_GetError());
      return 1;
    }
    SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl.renderer, &info) == 0) logInfo("renderer: ", info.name ? info.name : "?");
    sdl.graphics = std::make_unique<Graphics>(sdl.renderer, sdl.window, nullptr);
  }
  Graphics::setCurrent(sdl.graphics.get());

  int exitCode = 0;
  {
    // The inner block ends the world before sdl is torn down, so objects destroyed with it still
    // have a current Graphics.
    World world;
    world.system<InputSystem>();
    world.system<RenderSystem>();
    Input::reset();
    // Damaged content at start-up is the player's install, not a crash: one line naming the file, exit 2.
    if (!installContent(world) || !SortingLayers::check().empty()) return 2;
    for (auto& hook : startupHooks()) hook(world, o);
    Report::addSection("timing", timingSection);
    int start = 0;
    if (!o.scene.empty()) {
      // A scene outside the build list gets a second try through addUnlistedScene; a negative
      // index from both means the name is unknown.
      start = world.buildIndexOf(o.scene);
      if (start < 0) start = addUnlistedScene(world, o.scene);
      if (start < 0) {
        logError("unknown scene '", o.scene, "'");
        return 2;
      }
    }
    if (!world.loadSceneNow(start)) return 2;

    // A given count wins, even 0. Without one a headless run stops after 60 frames, which is one
    // second of game time at the default frame time, and a window runs on until quit.
    const long long frames = o.frames >= 0 ? o.frames : (o.headless ? 60 : -1);
    bool running = true;
    bool paused = false;
    int stickDirection = 0;  // -1 left, +1 right, 0 centred
    uint64_t frame = 0;
    FrameProfile& profile = FrameProfile::global();
    profile.reset();
    // Started after the scene has loaded, so the first frame's time step does not include the
    // loading.
    auto last = std::chrono::steady_clock::now();
    while (running && (frames < 0 || static_cast<long long>(frame) < frames)) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT: running = false; break;
          case SDL_TEXTINPUT: Input::feedText({TextEvent::Kind::Text, e.text.text}); break;
          case SDL_MOUSEMOTION: {
            // Movement counts only while the left button is held, so mere hovering sends nothing.
            if (!(e.motion.state & SDL_BUTTON_LMASK)) break;
            int ww = 1, wh = 1;
            if (sdl.window) SDL_GetWindowSize(sdl.window, &ww, &wh);
            // Mouse events use window units, drawing uses pixels, and the two can differ on
            // high-DPI screens: in a window 1280 wide drawn 2560 wide, x = 100 becomes 200.
            Input::feedPointer({PointerEvent::Type::Move,
                                {e.motion.x * static_cast<float>(sdl.graphics->width()) / static_cast<float>(ww),
                                 e.motion.y * static_cast<float>(sdl.graphics->height()) / static_cast<float>(wh)}});
            break;
          }
          case SDL_KEYDOWN:
          case SDL_KEYUP: {
            // Key repeats are let through here, so holding Backspace goes on deleting, while the
            // action further down takes only the first press.
            if (e.type == SDL_KEYDOWN) feedEditKey(e.key.keysym);
            // F9 shows a rewarded video, so the advertising overlay can be tried from anywhere.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F9 && !e.key.repeat) {
              Advertising::platform().initialize();
              Advertising::platform().showRewardedVideo([](bool completed, const std::string& advertiser) {
                logInfo("debug video ", completed ? "completed" : "skipped", " (", advertiser, ")");
              });
            }
            Action a;
            if (!e.key.repeat && keyAction(e.key.keysym.sym, a)) Input::feed(a, e.type == SDL_KEYDOWN);
            break;
          }
          case SDL_CONTROLLERDEVICEADDED:
            // SDL sends button and axis events only for controllers that have been opened.
            if (SDL_IsGameController(e.cdevice.which)) SDL_GameControllerOpen(e.cdevice.which);
            break;
          case SDL_CONTROLLERBUTTONDOWN:
          case SDL_CONTROLLERBUTTONUP: {
            Action a;
            if (padAction(e.cbutton.button, a))
              Input::feed(a, e.type == SDL_CONTROLLERBUTTONDOWN, InputDevice::Gamepad);
            break;
          }
          case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
            // The axis runs from -32768 to 32767, so the stick must pass about half its travel:
            // 20000 gives 1, -10000 gives 0.
            const int dir = e.caxis.value < -16000 ? -1 : (e.caxis.value > 16000 ? 1 : 0);
            if (dir == stickDirection) break;
            // The old direction is released before the new one is pressed. A jump from -1 to 1
            // sends Left up and then Right down, so Left is not stuck.
            if (stickDirection != 0)
              Input::feed(stickDirection < 0 ? Action::Left : Action::Right, false, InputDevice::Gamepad);
            if (dir != 0) Input::feed(dir < 0 ? Action::Left : Action::Right, true, InputDevice::Gamepad);
            stickDirection = dir;
            break;
          }
          case SDL_FINGERDOWN:
          case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 across the window, so 0.5 on a surface 1280 wide is
            // 640.
            const Vec2 p{e.tfinger.x * sdl.graphics->width(), e.tfinger.y * sdl.graphics->height()};
            const bool down = e.type == SDL_FINGERDOWN;
            Input::feedPointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, p});
            if (!down) Input::feedPointer({PointerEvent::Type::Click, p});
            break;
          }
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            int ww = 1, wh = 1;
            if (sdl.window) SDL_GetWindowSize(sdl.window, &ww, &wh);
            const float sx = static_cast<float>(sdl.graphics->width()) / static_cast<float>(ww);
            const float sy = static_cast<float>(sdl.graphics->height()) / static_cast<float>(wh);
            const Vec2 p{e.button.x * sx, e.button.y * sy};
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Input::feedPointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, p});
            // Click follows Up at the same point on each release, as for a finger.
            if (!down) Input::feedPointer({PointerEvent::Type::Click, p});
            break;
          }
          case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            int ww = 1, wh = 1;
            if (sdl.window) SDL_GetWindowSize(sdl.window, &ww, &wh);
            const float sx = static_cast<float>(sdl.graphics->width()) / static_cast<float>(ww);
            const float sy = static_cast<float>(sdl.graphics->height()) / static_cast<float>(wh);
            // Precise steps, so a touchpad scrolls smoothly; a flipped wheel reports the other way round.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::feedPointer({PointerEvent::Type::Scroll,
                                {static_cast<float>(e.wheel.mouseX) * sx, static_cast<float>(e.wheel.mouseY) * sy},
                                {e.wheel.preciseX * flip, e.wheel.preciseY * flip}});
            break;
          }
          case SDL_WINDOWEVENT: {
            const auto ev = e.window.event;
            const bool goAway = ev == SDL_WINDOWEVENT_MINIMIZED || ev == SDL_WINDOWEVENT_FOCUS_LOST;
            const bool comeBack = ev == SDL_WINDOWEVENT_RESTORED || ev == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Only changes are sent, so the start-up focus event never pauses the game.
            if (goAway && !paused) {
              paused = true;
              world.sendApplicationPause(true);
            } else if (comeBack && paused) {
              paused = false;
              world.sendApplicationPause(false);
            }
            break;
          }
          default: break;
        }
      }
      // After a quit event no further frame is run, but the shutdown hooks and the report still
      // follow.
      if (!running) break;
      // Here frame is still the zero-based number of the frame about to run, so its events are fed
      // just before the world sees them.
      script.apply(frame);
      float dt = o.frameTime;
      if (!o.headless) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
      }
      const auto frameStart = FrameProfile::Clock::now();
      world.frame(dt);
      // Measured before the screenshot, so writing the PNG is left out of the frame's time.
      double frameMs = FrameProfile::msSince(frameStart);
      ++frame;
      // The counter has already gone up: with a limit of 60 this is true after the sixtieth frame,
      // numbered 59.
      const bool lastFrame = frames >= 0 && static_cast<long long>(frame) >= frames;
      // The picture is taken before present, because SDL does not promise the back buffer's
      // contents afterwards.
      if (lastFrame && !o.screenshot.empty() && !sdl.graphics->screenshot(o.screenshot)) exitCode = 2;
      const auto presentStart = FrameProfile::Clock::now();
      sdl.graphics->present();
      const double presentMs = FrameProfile::msSince(presentStart);
      profile.add(FramePhase::Present, presentMs);
      profile.add(FramePhase::Frame, frameMs + presentMs);
      profile.endFrame();
      if (world.quitRequested()) running = false;
      if (frame == 1)
        logInfo("first frame shown ", std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count(),
                " s after start");
      // In a window, last is the moment this frame began, so spent covers logic and presenting. At
      // a target of 50 the budget is 20 ms; after 12 ms of work the thread sleeps for 8.
      if (!o.headless && world.time().targetFrameRate > 0) {
        const auto budget = std::chrono::duration<double>(1.0 / world.time().targetFrameRate);
        const auto spent = std::chrono::steady_clock::now() - last;
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
      }
    }
    if (!o.screenshot.empty() && frames < 0 && !sdl.graphics->screenshot(o.screenshot)) exitCode = 2;
    // The world is still alive here, as both the hooks and the report are handed it.
    for (auto& hook : shutdownHooks()) hook(world);
    if (!o.report.empty() && !Report::write(world, o.report)) exitCode = 2;
  }
  return exitCode;
}

}  // namespace leap
