#pragma once
// The Laue classes the dialogue accepts, by the letter that names one in
// parameter_input.asc, with the lines that list them in the dialogue's menu and at the
// end of that file.

#include <cstdio>

inline constexpr const char* laue_class_letters = "obcatrhxd";

inline constexpr const char* laue_class_lines[] = {
    "\t\t\to - orthorhombic ",
    "\t\t\tb - monoclinic (unique axis b)",
    "\t\t\tc - monoclinic (unique axis c)",
    "\t\t\ta - monoclinic (unique axis a)",
    "\t\t\tt - tetragonal",
    "\t\t\tr - trigonal (hexagonal axis settings assumed)",
    "\t\t\th - hexagonal",
    "     x - trigonal and hexagonal together",
    "\t\t\td - cubic",
};

// The nine lines, each with its line end.
inline void put_laue_class_lines(std::FILE* file) {
  for (const char* line : laue_class_lines) std::fprintf(file, "%s\n", line);
}
