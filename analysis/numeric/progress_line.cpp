#include "numeric/progress_line.h"

#include <unistd.h>

#include <cstdarg>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// At most four drawings a second: enough to show the run moves, few enough not to
// flicker or to cost anything.
constexpr std::chrono::milliseconds drawing_interval{250};

struct ProgressState {
  std::FILE* terminal = nullptr;  // nullptr: nothing is drawn
  Clock::duration interval{};
  Clock::time_point next_drawing{};
  size_t drawn = 0;  // characters of the line now on the screen
};

ProgressState progress;

// Back over the old line, the new text, and blanks over what is left of the old one.
void draw(const std::string& text) {
  std::string out(progress.drawn, '\b');
  out += text;
  if (text.size() < progress.drawn) {
    const size_t rest = progress.drawn - text.size();
    out.append(rest, ' ');
    out.append(rest, '\b');
  }
  // What the run printed on standard output must stand before the line.
  std::fflush(stdout);
  std::fwrite(out.data(), 1, out.size(), progress.terminal);
  std::fflush(progress.terminal);
  progress.drawn = text.size();
}

}  // namespace

void begin_progress_on(std::FILE* terminal, std::chrono::milliseconds first_after, std::chrono::milliseconds interval) {
  progress = ProgressState{};
  progress.terminal = terminal;
  progress.interval = interval;
  progress.next_drawing = Clock::now() + first_after;
}

void begin_progress() {
  begin_progress_on(::isatty(STDERR_FILENO) == 1 ? stderr : nullptr, drawing_interval, drawing_interval);
}

void show_progress(const char* format, ...) {
  if (progress.terminal == nullptr) return;
  const Clock::time_point now = Clock::now();
  if (now < progress.next_drawing) return;
  progress.next_drawing = now + progress.interval;

  char text[128];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0) return;
  draw(text);
}

void end_progress() {
  if (progress.terminal != nullptr && progress.drawn > 0) draw(std::string());
  progress = ProgressState{};
}

void forget_progress() { progress.drawn = 0; }
