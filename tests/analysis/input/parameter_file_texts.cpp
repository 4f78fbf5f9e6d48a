/*
 * Builds the texts of the two parameter files in memory, so that a test can vary single entries
 * while the layout around them stays fixed. The functions share no state and write nothing to
 * disk. Lines passed in are inserted unchecked and get their line feed here, so a line feed inside
 * one would shift everything after it.
 */
#include "parameter_file_texts.h"

std::string with_dos_line_ends(const std::string& text) {
  std::string dos;
  for (char c : text) {
    // Existing carriage returns are not looked for: text that already ends its lines with \r\n
    // would come out with \r\r\n, so convert only once.
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

std::string parameter_input_text(const std::string& name_line, const std::string& letter_line) {
  std::string text;
  text += "\n";
  text += "Below simply specify the input data file name and the Laue class of the data.\n";
  text += "\n\n";
  text += "INPUT DATA FILE:\n";
  text += name_line + "\n";
  text += "\n";
  text += "LAUE CLASS:\n";
  text += letter_line + "\n";
  text += "\n";
  text += std::string(86, '-') + "\n";
  text += "\n";
  text += " The possible Laue class symbols which can be used above are:\n";
  text += "\n";
  text += "\t\t\to - orthorhombic \n";
  text += "\t\t\tb - monoclinic (unique axis b)\n";
  text += "\t\t\tc - monoclinic (unique axis c)\n";
  text += "\t\t\ta - monoclinic (unique axis a)\n";
  text += "\t\t\tt - tetragonal\n";
  text += "\t\t\tr - trigonal (hexagonal axis settings assumed)\n";
  text += "\t\t\th - hexagonal\n";
  text += "     x - trigonal and hexagonal together\n";
  text += "\t\t\td - cubic\n";
  return text;
}

std::string advanced_text(const std::string& line8, const std::string& line13, const std::string& line14,
                          const std::string& line15) {
  std::string text;
  text += "\n";
  text += "The parameters below can be used to affect the execution time of the program (with a\n";
  text += "corresponding effect on the accuracy of the calculated numbers) and to modify the\n";
  text += "errors of the powder data file, which filename is specified in parameter_input.asc\n";
  text += "\n";
  text += "MODIFY INPUT DATA FILE\n";
  text += std::string(22, '-') + "\n";
  text += line8 + "\n";
  text += " \n \n";
  text += "ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS\n";
  text += std::string(56, '-') + "\n";
  text += line13 + "\n";
  text += line14 + "\n";
  text += line15 + "\n";
  text += "\n\n";
  text += std::string(86, '-') + "\n";
  text += "\n";
  text += "Short explanations:\n";
  text += "\n\n";
  text += "+     multiply the standard deviations of the powder data file by this number\n";
  text += "      (i.e. the square root of the diagonal elements of the correlation matrix)\n";
  return text;
}
