// Stand-in for the GSAS powder preparation: makes the histogram file <experiment>.P0N
// (N below 10) or <experiment>.PNN of every histogram N that has a prepared
// histogram dump <experiment>_hstdmp_<N>.lst in the working directory.
#include <filesystem>
#include <fstream>
#include <string>

#include "standin_common.h"

int main(int argc, char** argv) {
  const std::string experiment = log_call("powpref", argc, argv);
  const std::string prefix = experiment + "_hstdmp_";
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".lst") != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const int n = std::stoi(digits);
    const std::string suffix = n < 10 ? ".P0" + std::to_string(n) : ".P" + std::to_string(n);
    std::ofstream(experiment + suffix) << "stand-in histogram file of histogram " << n << "\n";
  }
  return 0;
}
