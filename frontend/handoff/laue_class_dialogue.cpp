/*
 * Asks for a Laue class until the first character of a line is found in the shared table of
 * classes; the end of input is the only other way out.
 */
#include "handoff/laue_class_dialogue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/laue_classes.h"
#include "support/console.h"
#include "common/program_stop.h"
#include "support/fortran_output.h"

char read_laue_class_letter() {
  std::printf("\n Please enter the code letters for the Laue class symbols:\n\n");
  put_laue_class_menu(stdout);
  std::string answer;
  for (;;) {
    if (!read_console_line(answer)) {
      print_stop_line("End of input before a Laue class letter was given");
      stop_program(1);
    }
    // Only the first character counts; a blank or an upper-case letter is wrong.
    const char letter = answer.empty() ? ' ' : answer[0];
    // A NUL character is refused before the table is consulted.
    if (letter != '\0' && find_laue_class(letter) != nullptr) return letter;
    std::printf(" Unrecognised codeword - please retype\n");
  }
}
