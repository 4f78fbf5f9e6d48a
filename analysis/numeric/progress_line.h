#pragma once
// A sign of life for the long loops of the analysis: one line of progress on standard
// error ("integrals 41250 of 406260   P b  c  a"), redrawn in place a few times a
// second and erased when the loop is done.
//
// It is drawn only when standard error is a terminal. In a script, a pipe or a test
// nothing at all is written, so every stream stays byte for byte what it is without it.
//
// The line is redrawn with backspaces over what it drew itself, never with a carriage
// return: text that standard output left open on the same terminal line ("Please wait
// while base integrals are calculated....") stays in place, and the progress follows
// it. A program draws one progress line at a time; its state is kept here, so the
// loops that report to it need no handle passed down to them.

#include <chrono>
#include <cstdio>

// Starts a progress line on standard error when that is a terminal; otherwise the
// calls below do nothing until the next start. It is drawn at most four times a
// second, the first time a quarter of a second after the start, so that a quicker
// loop shows nothing.
void begin_progress();

// Starts a progress line on the given stream whatever it is (nullptr: none), drawn at
// most once per interval. For tests of the drawing; the programs use begin_progress.
void begin_progress_on(std::FILE* terminal, std::chrono::milliseconds first_after, std::chrono::milliseconds interval);

// The text of the line, as a printf format with its arguments. It is formatted and
// drawn only when the interval since the last drawing has passed (never before
// first_after), so calling it for every step of a loop costs little.
void show_progress(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Erases the line, leaving the cursor where the line began, and ends it.
void end_progress();

// Other text has been printed on the terminal while the line stood there: the line is
// left as it is, and the next drawing starts afresh after that text.
void forget_progress();
