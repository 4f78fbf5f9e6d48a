#pragma once
// The fatal report of the intensity extraction: one line naming the routine, one
// giving the cause, then the program stops with status 1.

[[noreturn]] void extraction_stop(const char* routine_line, const char* cause_line);
