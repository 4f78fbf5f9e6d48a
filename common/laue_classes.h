#pragma once
// The Laue classes the system offers, named by the letter that selects one in
// parameter_input.asc, in the order of the front end's menu. This one table serves the
// menu of the front end and the parameter file it writes, the usage of both programs
// and the analysis's check of the letter; the analysis holds the extinction symbols of
// each class and checks at compile time that their counts are the ones listed here.

#include <cstdint>
#include <cstdio>
#include <string_view>

struct LaueClass {
  char letter;
  const char* meaning;    // "monoclinic (unique axis b)"
  int32_t symbol_count;   // extinction symbols the analysis scores for the class
  const char* menu_line;  // the line of the menu, as the dialogue and parameter_input.asc show it
};

// The menu lines are kept as the dialogue has always printed them (tabs, one line
// indented by blanks, a trailing blank), since parameter_input.asc repeats them.
inline constexpr LaueClass laue_classes[] = {
    {'o', "orthorhombic", 111, "\t\t\to - orthorhombic "},
    {'b', "monoclinic (unique axis b)", 14, "\t\t\tb - monoclinic (unique axis b)"},
    {'c', "monoclinic (unique axis c)", 14, "\t\t\tc - monoclinic (unique axis c)"},
    {'a', "monoclinic (unique axis a)", 14, "\t\t\ta - monoclinic (unique axis a)"},
    {'t', "tetragonal", 31, "\t\t\tt - tetragonal"},
    {'r', "trigonal (hexagonal axis settings assumed)", 6, "\t\t\tr - trigonal (hexagonal axis settings assumed)"},
    {'h', "hexagonal", 7, "\t\t\th - hexagonal"},
    {'x', "trigonal and hexagonal together", 10, "     x - trigonal and hexagonal together"},
    {'d', "cubic", 17, "\t\t\td - cubic"},
};

// The class of the letter (lower case only), or nullptr when no class has it.
constexpr const LaueClass* find_laue_class(char letter) {
  for (const LaueClass& c : laue_classes)
    if (c.letter == letter) return &c;
  return nullptr;
}

// The menu lines, each with its line end.
inline void put_laue_class_menu(std::FILE* file) {
  for (const LaueClass& c : laue_classes) std::fprintf(file, "%s\n", c.menu_line);
}
