#pragma once
// The files a complete run leaves, written so that a reader never sees one
// half-written and a failed run leaves the earlier ones as they were: every text goes
// to a temporary file beside its file (the name with ".part"), each write, the flush,
// the sync to the disk and the close checked, and only when all of them are complete
// do they take their names, one rename each.
//
// Before the first rename every target is checked to be no directory, the one case in
// which a rename within the working directory fails once the temporaries could be
// written; so either every file is replaced or none is.

#include <string>
#include <vector>

struct OutputText {
  std::string name;  // in the working directory
  std::string text;
};

// Writes the texts and gives them their names, in the order given. A failure removes
// every temporary file, reports itself in one line on standard error through
// fatal_message ("Couldn't open file ...", "Couldn't write file ...", "Couldn't
// replace file ...") and stops the program.
void replace_files(const std::vector<OutputText>& outputs);
