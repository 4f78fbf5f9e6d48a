#pragma once
// Running the GSAS programs in the working directory. Each is started as
// gsas_dir + name with the one argument experiment_name (trimmed) and never through a
// shell; hstdmp and reflist get their interactive answers from the scratch response
// file and leave their listing in experiment_name + ".LST", which is moved to a
// scratch listing of its own while an existing .LST waits aside.

#include <cstdint>
#include <string>

constexpr const char* response_file = "get_bragg_tempy.temp";
constexpr const char* kept_listing = "get_bragg_tempy.keep";
constexpr const char* histogram_listing = "get_bragg_tempy.hst";
constexpr const char* reflection_listing = "get_bragg_tempy.ref";

// Stops the program, saying what to do, unless gsas_dir is a directory that holds
// hstdmp and reflist as programs this process may run: without them no listing can
// be made, and the run would end later with a puzzling complaint about a listing.
// powpref and genles are needed only when the histogram file is missing, and are not
// required here.
void require_gsas_programs(const std::string& gsas_dir);

// The scratch files of one run, removed when the run leaves the GSAS step, whether it
// read the listings or stopped on the way: the answers, both listings and the place
// where an earlier experiment_name + ".LST" waits (which goes back to its name first,
// should it still be waiting).
struct ScratchFiles {
  std::string listing;  // experiment_name + ".LST"
  explicit ScratchFiles(const std::string& experiment_name);
  ~ScratchFiles();
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
};

// The file in which GSAS keeps histogram n: ".P0" and one digit below 10, ".P" and two
// digits from 10 (a number that does not fit shows as stars, as GSAS writes it).
std::string histogram_file_suffix(int32_t histogram_number);

// Runs powpref and then genles when the histogram file does not exist yet.
void prepare_histogram_file(const std::string& gsas_dir, const std::string& experiment_name,
                            int32_t histogram_number);

// hstdmp with the answers "L", the histogram number, "0"; its listing goes to
// get_bragg_tempy.hst.
void run_histogram_dump(const std::string& gsas_dir, const std::string& experiment_name, int32_t histogram_number);

// reflist with the answers: the histogram number, "M", "0"; its listing goes to
// get_bragg_tempy.ref.
void run_reflection_list(const std::string& gsas_dir, const std::string& experiment_name, int32_t histogram_number);
